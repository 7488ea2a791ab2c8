// A box number is one box however a file spells it: blanks around it, a letter written whole or as its base and
// its accent apart, a JSON number or a string with the same text. Two files spelling one box, in either order,
// across every user-layout format and the built-in layouts: the second is refused naming the box and the first
// file. A key holding a character nobody can see or type is refused at its line and field, before any lookup.
#include "LeituraUsuarioFixture.h"

#include "import/readers/LeituraEmbutida.h"
#include "import/engine/MotorLeitura.h"

namespace {

const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo.\rProcessamento Cancelado !");
const QString kInconsistenciasEmbutidas =
    QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");

}  // namespace

class IdentidadeCaixaTest : public LeituraUsuarioTest {
protected:

    // A file of one box whose number is written as `numero` (already spelled for its format), in the format
    // 'P' (semicolons), 'F' (fixed width), 'J' (JSON) or 'C' (the built-in semicolon layout), read into `id`.
    Resultado leUma(QChar formato, const QString& nome, const QString& numero, qint64 id)
    {
        if (formato == u'C') {
            const QString linha = numero + QStringLiteral(";A100;05012026;05072026;10,5;0,1;1;11,6;12;1234\r\n");
            return leEmbutida(escreve(nome + C(".csv"), linha.toUtf8()), id);
        }
        const Campos campos{{C("NUMERO_CAIXA"), C("XXXXXXXXXXXX")}, {C("SEXO"), C("X")}};
        const qint64 idLayout = layout(formato == u'J' ? u'J' : formato, campos);
        QString texto;
        if (formato == u'P')
            texto = numero + C(";M\r\n");
        else if (formato == u'F')
            texto = numero.leftJustified(12, u' ') + C("M\r\n");
        else
            texto = C("[{\"c\": ") + numero + C(", \"s\": \"M\"}]");
        const QString arquivo = nome + (formato == u'J' ? C(".json") : C(".txt"));
        return le(escreve(arquivo, texto.toUtf8()), id, idLayout, formato == u'P' ? QChar(u';') : formato);
    }

    // The built-in semicolon layout's reading.
    Resultado leEmbutida(const QString& caminho, qint64 id)
    {
        ProgressoTeste p;
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = 2};
        cabecalho.MarcaDivergente = [&] { r.divergente = true; };
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, p, messages, TelaLeitura{});
        motor.Le(caminho, [](const QStringList& l) { return std::make_unique<LeituraCSV>(l); });
        r.mensagens = messages.messages().mid(antes);
        EXPECT_FALSE(banco().inTransaction());
        r.linhas = linhasDe(lista);
        return r;
    }
};

TEST_F(IdentidadeCaixaTest, TwoSpellingsOfOneBoxAreOneBoxInEitherOrderAndAcrossLayouts)
{
    struct Grafia {
        const char* nome;
        QChar formato;
        QString numero;  // %1: the box's own number, as the file writes it
    };
    // "É" whole (U+00C9) and as "E" with its combining accent (U+0301).
    const QString inteiro = QStringLiteral("X\u00C9%1"), aparte = QStringLiteral("XE\u0301%1");
    struct Par {
        Grafia a, b;
        QString caixa;  // the number the refusal names, %1 as above
    };
    const Par pares[] = {
        {{"semicolons, a trailing blank", u'P', C("%1 ")}, {"semicolons, none", u'P', C("%1")}, C("%1")},
        {{"semicolons, blanks on both sides", u'P', C(" %1 ")}, {"fixed width, padded", u'F', C("%1")}, C("%1")},
        {{"JSON, blanks in the string", u'J', C("\"  %1 \"")}, {"semicolons", u'P', C("%1")}, C("%1")},
        {{"semicolons, the accent whole", u'P', inteiro}, {"JSON, the accent apart", u'J', C("\"") + aparte + C("\"")},
         inteiro},
        {{"fixed width, the accent apart", u'F', aparte}, {"semicolons, the accent whole", u'P', inteiro}, inteiro},
        {{"built-in semicolons, padded", u'C', C(" %1 ")}, {"semicolons, a trailing blank", u'P', C("%1 ")}, C("%1")},
        {{"built-in semicolons, the accent apart", u'C', aparte}, {"fixed width, the accent whole", u'F', inteiro},
         inteiro},
        {{"JSON, a number written 1.0", u'J', C("%1.0")}, {"JSON, the string 1.0", u'J', C("\"%1.0\"")}, C("%1.0")},
    };
    int n = 0;
    for (const Par& par : pares) {
        for (const bool invertido : {false, true}) {
            const Grafia& primeira = invertido ? par.b : par.a;
            const Grafia& segunda = invertido ? par.a : par.b;
            SCOPED_TRACE(std::string(primeira.nome) + " then " + segunda.nome);
            // A number of digits (a JSON number must be one) that no other case uses.
            const QString proprio = QString::number(7100000 + ++n);
            const qint64 id1 = importacao(), id2 = importacao();
            const QString nome1 = QStringLiteral("primeiro%1").arg(n);
            const Resultado r1 = leUma(primeira.formato, nome1, primeira.numero.arg(proprio), id1);
            ASSERT_TRUE(r1.mensagens.isEmpty()) << r1.mensagens.join(u'\n').toStdString();
            const Resultado r2 = leUma(segunda.formato, QStringLiteral("segundo%1").arg(n), segunda.numero.arg(proprio), id2);
            const QString arquivo1 =
                nome1 + (primeira.formato == u'J' ? C(".json") : primeira.formato == u'C' ? C(".csv") : C(".txt"));
            ASSERT_EQ(r2.linhas.size(), 1) << r2.linhas.join(u'\n').toStdString();
            // The built-in layouts name the box as their file spells it.
            EXPECT_TRUE(r2.linhas[0].normalized(QString::NormalizationForm_C).endsWith(C("A Caixa número (%1) já foi importada no arquivo (%2)")
                                                  .arg(par.caixa.arg(proprio), arquivo1)))
                << r2.linhas[0].toStdString();
            EXPECT_EQ(r2.mensagens, QStringList{segunda.formato == u'C' ? kInconsistenciasEmbutidas : kInconsistencias});
            EXPECT_EQ(arquivos(id2), "0");
        }
    }
}

// What is stored is the file's number in its composed form, blanks as the layout keeps them; a JSON number keeps
// the text it is written with.
TEST_F(IdentidadeCaixaTest, ABoxIsStoredComposedAndAJsonNumberAsWritten)
{
    const qint64 json = importacao(), ponto = importacao();
    const Resultado r = leUma(u'J', C("numero"), C("81.0"), json);
    ASSERT_TRUE(r.mensagens.isEmpty());
    EXPECT_EQ(r.status.value(r.status.size() - 1), C("Importação do Arquivo Concluída!"));
    EXPECT_EQ(r.posicao, r.maximo) << "concluded, the bar shows the whole work done";
    EXPECT_EQ(coluna(json, "numero_caixa"), "81.0");
    const qint64 outra = importacao();
    ASSERT_TRUE(leUma(u'J', C("numero1"), C("81"), outra).mensagens.isEmpty()) << "81 is another box than 81.0";
    ASSERT_TRUE(leUma(u'P', C("aparte"), QStringLiteral(" XE\u030182 "), ponto).mensagens.isEmpty());
    EXPECT_EQ(QString::fromStdString(coluna(ponto, "numero_caixa")), QStringLiteral(" X\u00C982 "));
}

TEST_F(IdentidadeCaixaTest, AKeyHoldingACharacterNobodySeesIsRefusedAtItsLineAndField)
{
    struct Caso {
        const char* nome;
        QChar formato;
        QString numero;
        QString conteudo;  // the row's content: the character shown by its code
        QString codigo;
    };
    const Caso casos[] = {
        {"a no-break space, semicolons", u'P', QStringLiteral("CX\u00A091"), C("CX<U+00A0>91"), C("00A0")},
        {"a zero-width space, fixed width", u'F', QStringLiteral("CX\u200B92"), C("CX<U+200B>92"), C("200B")},
        {"a byte-order mark inside, JSON", u'J', QStringLiteral("\"CX\uFEFF93\""), C("CX<U+FEFF>93"), C("FEFF")},
        {"a tab inside, fixed width", u'F', QStringLiteral("CX\t94"), C("CX<U+0009>94"), C("0009")},
        {"a no-break space, built-in semicolons", u'C', QStringLiteral("CX\u00A095"), C("CX<U+00A0>95"), C("00A0")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 id = importacao();
        const Resultado r = leUma(c.formato, C("invisivel"), c.numero, id);
        ASSERT_EQ(r.linhas.size(), 1) << r.linhas.join(u'\n').toStdString();
        const QString linha = c.formato == u'J' ? C("1") : C("0");
        const QString campo = c.formato == u'C' ? C("Número Cai") : C("NUMERO_CAI");
        EXPECT_EQ(r.linhas[0], linha + u'|' + campo + u'|' + c.conteudo
                                   + C("|O campo contém um caractere que não se vê nem se digita (U+") + c.codigo
                                   + C(") e não pode ser comparado nem gravado. Por favor verifique o arquivo."));
        EXPECT_EQ(r.mensagens, QStringList{c.formato == u'C' ? kInconsistenciasEmbutidas : kInconsistencias});
        EXPECT_EQ(arquivos(id), "0");
    }
}

// Which characters of a key a person cannot see or tell apart, and where the first one stands.
TEST(CaracterInvisivel, EveryCharacterNobodyCanTellApartAndNoOther)
{
    struct Caso {
        QString texto;
        qsizetype onde;  // -1: none
    };
    const Caso casos[] = {
        {QStringLiteral("CV00000001"), -1},
        {QStringLiteral("CV 0000 0001"), -1},                   // the blank is seen and typed
        {QStringLiteral("XE\u0301 1"), -1},                      // an accent on its letter
        {QStringLiteral("E\u0301\u0323"), -1},                   // two accents on one letter
        {QStringLiteral("\u00C9\u65E5\u672C"), -1},              // a letter whole, ideographs
        {QStringLiteral("CV00000001\uFE0F"), 10},               // a variation selector
        {QStringLiteral("CV00000001\U000E0100"), 10},           // one of the supplement's, a surrogate pair
        {QStringLiteral("CV00000001\u3164"), 10},               // the Hangul filler
        {QStringLiteral("CV\u115F01"), 2},                      // the Hangul choseong filler
        {QStringLiteral("CV\u116001"), 2},                      // the Hangul jungseong filler
        {QStringLiteral("CV\uFFA001"), 2},                      // the halfwidth Hangul filler
        {QStringLiteral("CV00000001\u2800"), 10},               // the blank Braille pattern
        {QStringLiteral("CV0000\u034F0001"), 6},                // the combining grapheme joiner
        {QStringLiteral("CV\u180B01"), 2},                      // a Mongolian variation selector
        {QStringLiteral("CV\u206401"), 2},                      // an invisible plus
        {QStringLiteral("CV\u00AD01"), 2},                      // the soft hyphen
        {QStringLiteral("\u0301"), 0},                          // an accent with no letter
        {QStringLiteral("CV01 \u0301"), 5},                     // an accent on a blank
        {QStringLiteral("CV\u200B\u030101"), 2},                // an accent on a character nobody sees
        {QStringLiteral("\u20DD"), 0},                          // an enclosing mark alone
        {QStringLiteral("CV\u00A001"), 2},                      // the no-break space, as before
        {QStringLiteral("CV\t01"), 2},                          // a tab, as before
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(CaracterInvisivel(c.texto), c.onde);
    }
    // The row shows each by its code, and the first one's code in its message: a mark with no letter said as such.
    const Inconsistencia r = InconsistenciaInvisivel(3, C("Número Caixa"), QStringLiteral("\u0301CV\uFE0F01"));
    EXPECT_EQ(r.conteudo, C("<U+0301>CV<U+FE0F>01"));
    EXPECT_EQ(r.erro, C("O campo contém um acento ou sinal (U+0301) sem a letra que ele marca e não pode ser comparado "
                        "nem gravado. Por favor verifique o arquivo."));
    EXPECT_EQ(InconsistenciaInvisivel(3, C("X"), QStringLiteral("CV\U000E0100")).erro,
              C("O campo contém um caractere que não se vê nem se digita (U+E0100) e não pode ser comparado nem gravado. "
                "Por favor verifique o arquivo."));
}

// Pairs of files, one spelling a box with a character nobody can tell apart, the other the plain number, read in
// both orders into two pending imports of one supplier: the first spelling is refused at its line and field naming
// the character, whichever comes first, and the plain one is stored; never two imports holding what reads as one box.
TEST_F(IdentidadeCaixaTest, ABoxWithACharacterNobodyCanTellApartNeverBecomesASecondBox)
{
    const QString caractere = C("|O campo contém um caractere que não se vê nem se digita (U+%1) e não pode ser comparado "
                                "nem gravado. Por favor verifique o arquivo.");
    const QString marca = C("|O campo contém um acento ou sinal (U+%1) sem a letra que ele marca e não pode ser "
                            "comparado nem gravado. Por favor verifique o arquivo.");
    struct Caso {
        const char* nome;
        QChar formato;
        QString grafia;    // %1: the box's number
        QString conteudo;  // the row's content, %1 as above
        QString erro;      // %1: the character's code
        const char* codigo;
    };
    const Caso casos[] = {
        {"a variation selector after it, semicolons", u'P', C("%1\uFE0F"), C("%1<U+FE0F>"), caractere, "FE0F"},
        {"a variation selector of the supplement, JSON", u'J', C("\"%1\U000E0100\""), C("%1<U+E0100>"), caractere, "E0100"},
        {"the Hangul filler after it, fixed width", u'F', C("%1\u3164"), C("%1<U+3164>"), caractere, "3164"},
        {"the blank Braille pattern after it, built-in semicolons", u'C', C("%1\u2800"), C("%1<U+2800>"), caractere, "2800"},
        {"the combining grapheme joiner inside it, JSON", u'J', C("\"CV\u034F%1\""), C("CV<U+034F>%1"), caractere, "034F"},
        {"the halfwidth Hangul filler before it, semicolons", u'P', C("\uFFA0%1"), C("<U+FFA0>%1"), caractere, "FFA0"},
        {"an accent after a blank, fixed width", u'F', C("%1 \u0301"), C("%1 <U+0301>"), marca, "0301"},
        // A byte-order mark that begins a value is a character of it, as it is inside one: only the file's own
        // first bytes are its mark.
        {"a byte-order mark before it, JSON", u'J', C("\"\uFEFF%1\""), C("<U+FEFF>%1"), caractere, "FEFF"},
        {"a byte-order mark written as its escape before it, JSON", u'J', C("\"\\uFEFF%1\""), C("<U+FEFF>%1"),
         caractere, "FEFF"},
        {"two byte-order marks before it, JSON", u'J', C("\"\uFEFF\\ufeff%1\""), C("<U+FEFF><U+FEFF>%1"), caractere,
         "FEFF"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        for (const bool invisivelPrimeiro : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (invisivelPrimeiro ? ", that file first" : ", the plain file first"));
            const QString proprio = QString::number(7300000 + ++n);
            const QString grafia = c.grafia.arg(proprio);
            const QString simples = c.formato == u'J' ? u'"' + proprio + u'"' : proprio;
            const qint64 id1 = importacao(), id2 = importacao();
            const qint64 idInvisivel = invisivelPrimeiro ? id1 : id2, idSimples = invisivelPrimeiro ? id2 : id1;
            Resultado invisivel, plano;
            if (invisivelPrimeiro) {
                invisivel = leUma(c.formato, C("invisivel%1").arg(n), grafia, idInvisivel);
                plano = leUma(c.formato, C("simples%1").arg(n), simples, idSimples);
            } else {
                plano = leUma(c.formato, C("simples%1").arg(n), simples, idSimples);
                invisivel = leUma(c.formato, C("invisivel%1").arg(n), grafia, idInvisivel);
            }
            const QString linha = c.formato == u'J' ? C("1") : C("0");
            const QString campo = c.formato == u'C' ? C("Número Cai") : C("NUMERO_CAI");
            EXPECT_EQ(invisivel.linhas, QStringList{linha + u'|' + campo + u'|' + c.conteudo.arg(proprio)
                                                    + c.erro.arg(QLatin1String(c.codigo))});
            EXPECT_EQ(invisivel.mensagens, QStringList{c.formato == u'C' ? kInconsistenciasEmbutidas : kInconsistencias});
            EXPECT_TRUE(plano.mensagens.isEmpty()) << plano.mensagens.join(u'\n').toStdString();
            EXPECT_EQ(arquivos(idInvisivel), "0");
            // One import holds the box, however it is read back.
            EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item i join "
                             "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                             "a.id_importacao_produto in (" + std::to_string(id1) + ", " + std::to_string(id2)
                             + ") and btrim(i.numero_caixa) like '%" + proprio.toStdString() + "%'"),
                      "1");
        }
    }
}

// A product code the same way: refused at its line and field before any lookup, in a user layout and a built-in one.
TEST_F(IdentidadeCaixaTest, AProductCodeWithACharacterNobodyCanTellApartIsRefusedToo)
{
    const QString erro = C("|O campo contém um caractere que não se vê nem se digita (U+FE0F) e não pode ser comparado "
                           "nem gravado. Por favor verifique o arquivo.");
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}});
    const qint64 usuario = importacao();
    const Resultado r = le(escreve(C("produto.txt"), C("%1;A100\uFE0F\r\n").arg(caixa()).toUtf8()), usuario, idLayout);
    EXPECT_EQ(r.linhas, QStringList{C("0|CODIGO_PRO|A100<U+FE0F>") + erro});
    EXPECT_EQ(arquivos(usuario), "0");
    const qint64 embutido = importacao();
    const Resultado e = leEmbutida(
        escreve(C("produto.csv"), C("%1;A100\uFE0F;05012026;05072026;10,5;0,1;1;11,6;12;1234\r\n").arg(caixa()).toUtf8()),
        embutido);
    EXPECT_EQ(e.linhas, QStringList{C("0|Cód. Produ|A100<U+FE0F>") + erro});
    EXPECT_EQ(arquivos(embutido), "0");
}

// A byte-order mark that begins a box or a product code is a character of the key in every format, as it is inside
// one: a line's first bytes, a JSON string's first bytes or its first escape. Only the file's own first bytes are
// its mark.
TEST_F(IdentidadeCaixaTest, AByteOrderMarkBeginningAKeyIsRefusedInEveryFormat)
{
    const QString erro = C("|O campo contém um caractere que não se vê nem se digita (U+FEFF) e não pode ser comparado "
                           "nem gravado. Por favor verifique o arquivo.");
    const QString embutida = C(";05012026;05072026;10,5;0,1;1;11,6;12;1234\r\n");
    // A text that begins with the mark is written with QStringLiteral: C() decodes a whole text, dropping it.
    struct Caso {
        const char* nome;
        QChar formato;  // as leUma's; the fixed width's box of 10 characters, its product code of 4
        QString texto;  // %1, %2: two boxes
        QString linha;  // the refusal's row, %2 as above
    };
    const Caso casos[] = {
        {"JSON, the box", u'J', C("[{\"c\": \"%1\", \"p\": \"A100\"},\r\n {\"c\": \"\uFEFF%2\", \"p\": \"A100\"}]"),
         C("2|NUMERO_CAI|<U+FEFF>%2")},
        {"JSON, the box's escape", u'J', C("[{\"c\": \"\\uFEFF%2\", \"p\": \"A100\"}]"), C("1|NUMERO_CAI|<U+FEFF>%2")},
        {"JSON, the product code", u'J', C("[{\"c\": \"%2\", \"p\": \"\uFEFFA100\"}]"), C("1|CODIGO_PRO|<U+FEFF>A100")},
        {"JSON, the product code's escape", u'J', C("[{\"c\": \"%2\", \"p\": \"\\ufeffA100\"}]"),
         C("1|CODIGO_PRO|<U+FEFF>A100")},
        {"semicolons, the box", u'P', C("%1;A100\r\n\uFEFF%2;A100\r\n"), C("1|NUMERO_CAI|<U+FEFF>%2")},
        {"semicolons, the product code", u'P', C("%1;A100\r\n%2;\uFEFFA100\r\n"), C("1|CODIGO_PRO|<U+FEFF>A100")},
        {"fixed width, the box", u'F', C("%1   A100\r\n\uFEFF%2  A100\r\n"), C("1|NUMERO_CAI|<U+FEFF>%2")},
        {"fixed width, the product code", u'F', C("%1   A100\r\n%2   \uFEFFA10\r\n"), C("1|CODIGO_PRO|<U+FEFF>A10")},
        {"built-in semicolons, the box", u'C', C("%1;A100") + embutida + QStringLiteral("\uFEFF%2;A100") + embutida,
         C("1|Número Cai|<U+FEFF>%2")},
        {"built-in semicolons, the product code", u'C', C("%1;A100") + embutida + C("%2;\uFEFFA100") + embutida,
         C("1|Cód. Produ|<U+FEFF>A100")},
    };
    const Campos campos{{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}};
    const qint64 json = layout(u'J', campos), ponto = layout(u'P', campos), fixo = layout(u'F', campos);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString primeira = QString::number(7400000 + ++n), segunda = QString::number(7410000 + n);
        const QString texto = QString(c.texto).replace(C("%1"), primeira).replace(C("%2"), segunda);
        const qint64 id = importacao();
        const QString nome = C("marca%1").arg(n);
        const Resultado r = c.formato == u'C' ? leEmbutida(escreve(nome + C(".csv"), texto.toUtf8()), id)
                            : c.formato == u'J' ? le(escreve(nome + C(".json"), texto.toUtf8()), id, json, u'J')
                            : c.formato == u'F' ? le(escreve(nome + C(".txt"), texto.toUtf8()), id, fixo, u'F')
                                                : le(escreve(nome + C(".txt"), texto.toUtf8()), id, ponto);
        EXPECT_EQ(r.linhas, QStringList{QString(c.linha).replace(C("%2"), segunda) + erro});
        EXPECT_EQ(r.mensagens, QStringList{c.formato == u'C' ? kInconsistenciasEmbutidas : kInconsistencias});
        EXPECT_EQ(arquivos(id), "0");
    }
}
