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
