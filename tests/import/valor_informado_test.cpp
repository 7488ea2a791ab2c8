// Nothing is stored that the file does not hold: an empty field is not informed (never "0") in every reader; a file
// with no item is the empty file in every format; a number past its mask is refused where it stands. Each case
// is read on the real server, its rows and messages checked, and what the database holds after it.
#include "LeituraUsuarioFixture.h"
#include "support/LinhaEmbutida.h"
#include "support/ScopedEnv.h"

#include "import/engine/MotorLeitura.h"
#include "import/readers/Leitura447.h"
#include "import/readers/LeituraEmbutida.h"

using zorla::test::Caixa218;
using zorla::test::Caixa251;
using zorla::test::Caixa447;
using zorla::test::CaixaCSV;

namespace {

const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo.\rProcessamento Cancelado !");
const QString kVazio = QStringLiteral("ERRO! O arquivo está vazio. Por favor verifique.");

}  // namespace

class ValorInformadoTest : public LeituraUsuarioTest {
protected:
    // A built-in layout's reading (1: 447, 2: semicolons, 3: 218, 4: 251).
    Resultado leEmbutida(const QString& caminho, qint64 id, int layout)
    {
        ProgressoTeste p;
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id),
                                   .idLayout = double(layout), .documento = 4512, .serie = 1};
        cabecalho.MarcaDivergente = [&] {
            r.divergente = true;
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"), {id});
        };
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, p, messages, TelaLeitura{});
        motor.Le(caminho, [layout](const QStringList& l) -> std::unique_ptr<LayoutLeitura> {
            switch (layout) {
            case 2:
                return std::make_unique<LeituraCSV>(l);
            case 3:
                return std::make_unique<Leitura218>(l, 1, 4512);
            case 4:
                return std::make_unique<Leitura251>(l);
            default:
                return std::make_unique<Leitura447>(l);
            }
        });
        r.mensagens = messages.messages().mid(antes);
        r.linhas = linhasDe(lista);
        r.status = p.status;
        EXPECT_FALSE(banco().inTransaction());
        return r;
    }
    // Every file row of the import, with the length of its text.
    std::string textos(qint64 id)
    {
        return scalar("select coalesce(string_agg(length(arquivo)::text, '|'), '') from "
                      "zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id));
    }
};

// An empty field between two delimiters, or past the line's end, an empty JSON string and a fixed-width number of
// blanks: not informed. A checked column writes its "não informado" row; an unchecked one stays empty, never 0.
TEST_F(ValorInformadoTest, AnEmptyFieldIsNotInformedInEveryReader)
{
    const Campos padrao{{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")},
                        {C("PESO"), C("9999.99")}, {C("PESO_BRUTO"), C("9999,99")}, {C("TARA_PALLET"), C("9999,99")},
                        {C("CODIGO_SIF"), C("XXXX")}, {C("DATA_VALIDADE"), C("DD/MM/YYYY")}};
    struct Caso {
        const char* nome;
        QChar formato;
        QString nomeArquivo;
        QString texto;   // %1: a box number
        QStringList linhas;  // the rows expected; none: stored
        std::string colunas = {};  // what is stored, when nothing refuses the file
    };
    const Caso casos[] = {
        {"the box field empty, semicolons", u';', C("vazio.txt"), C(";A100;12.50;1250;0;SIF1;01/01/2027\r\n"),
         {C("0|Número Cai||Número da Caixa não informado")}},
        {"ten blanks in the box field, semicolons", u';', C("vazio.txt"), C("          ;A100;12.50;1250;0;SIF1;01/01/2027\r\n"),
         {C("0|Número Cai||Número da Caixa não informado")}},
        {"the weights empty, commas", u',', C("vazio.txt"), C("%1,A100,,,0,SIF1,01/01/2027\r\n"),
         {C("0|Peso Líqui||Peso Líquido não informado"), C("0|Peso Bruto||Peso Bruto não informado")}},
        {"the date empty, semicolons", u';', C("vazio.txt"), C("%1;A100;12.50;1250;0;SIF1;\r\n"),
         {C("0|Data Valid||Data Validade não informada")}},
        {"unchecked columns empty are stored empty, never 0", u';', C("vazio.txt"),
         C("%1;A100;12.5;1250;;;01/01/2027\r\n"), {}, "concat_ws('/', coalesce(tara_pallet::text, 'vazia'), "
                                                     "coalesce(codigo_sif, 'vazio'), peso_liquido)"},
        {"a JSON string empty", u'J', C("vazio.json"),
         C("[{\"c\": \"\", \"p\": \"A100\", \"l\": \"\", \"b\": 1250, \"t\": \"\", \"s\": \"\", \"v\": \"01/01/2027\"}]"),
         {C("1|Número Cai||Número da Caixa não informado"), C("1|Peso Líqui||Peso Líquido não informado")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 id = importacao();
        const qint64 idLayout = layout(c.formato == u',' ? u'T' : c.formato == u'J' ? u'J' : u'P', padrao);
        const Resultado r =
            le(escreve(c.nomeArquivo, QString(c.texto).replace(C("%1"), caixa()).toUtf8()), id, idLayout, c.formato);
        EXPECT_EQ(r.linhas, c.linhas) << r.linhas.join(u'\n').toStdString();
        if (c.linhas.isEmpty()) {
            EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
            EXPECT_EQ(coluna(id, c.colunas), "vazia/vazio/12.5");
        } else {
            EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
            EXPECT_EQ(arquivos(id), "0");
        }
    }
    // A fixed-width weight of blanks, and one of blanks and its separator: not informed, where the reading used to
    // stop at it as no number.
    const qint64 idFixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("PESO"), C("999,99")},
                                        {C("TARA_PALLET"), C("999,99")}, {C("SEXO"), C("X")}});
    const qint64 id = importacao();
    const QString a = caixa(), b = caixa();
    const Resultado r = le(arquivo(C("fixo.txt"), {a.leftJustified(10) + C("     01250M"), b.leftJustified(10) + C("   ,  01250M")}),
                           id, idFixo, u'F');
    EXPECT_EQ(r.linhas, (QStringList{C("0|Peso Líqui||Peso Líquido não informado"),
                                     C("1|Peso Líqui||Peso Líquido não informado")}));
    EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
    const qint64 guardado = importacao();
    ASSERT_TRUE(le(arquivo(C("fixo.txt"), {caixa().leftJustified(10) + C("01250     M")}), guardado, idFixo, u'F')
                    .mensagens.isEmpty());
    EXPECT_EQ(coluna(guardado, "concat_ws('/', peso_liquido, coalesce(tara_pallet::text, 'vazia'), sexo)"), "12.5/vazia/M");
}

// A file with no item: blank lines alone in every format that reads lines, a JSON list with no element however many
// line breaks it spans, JSON blanks alone. Each is the empty file: no row, no file row stored, the import divergent.
TEST_F(ValorInformadoTest, AFileWithNoItemIsTheEmptyFileInEveryFormat)
{
    const Campos caixaSexo{{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}};
    const QByteArray brancas = "\r\n   \r\n\t\r\n\xEF\xBB\xBF\r\n";
    struct Caso {
        const char* nome;
        char formato;  // '1' to '4' the built-in layouts, ';', ',', 'F', 'J'
        const char* arquivo;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"447, blank lines", '1', "BRANCAS.TXT", brancas},
        {"218, blank lines", '3', "BRANCAS.TXT", brancas},
        {"251, blank lines", '4', "BRANCAS.TXT", brancas},
        {"built-in semicolons, blank lines", '2', "brancas.csv", brancas},
        {"semicolons, blank lines", ';', "brancas.txt", brancas},
        {"commas, one line break", ',', "brancas.txt", "\n"},
        {"fixed width, blank lines", 'F', "brancas.txt", brancas},
        {"JSON, an empty list", 'J', "lista.json", "[]"},
        {"JSON, an empty list over two million line breaks", 'J', "lista.json", "[" + QByteArray(2000000, '\n') + "]"},
        {"JSON, blanks and line breaks alone", 'J', "brancos.json", " \r\n\t\n  \n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 id = importacao();
        const QString caminho = escreve(C(c.arquivo), c.bytes);
        Resultado r;
        if (c.formato >= '1' && c.formato <= '4') {
            r = leEmbutida(caminho, id, c.formato - '0');
        } else {
            const QChar f = QChar::fromLatin1(c.formato);
            r = le(caminho, id, layout(f == u',' ? u'T' : f == u';' ? u'P' : f, caixaSexo), f);
        }
        EXPECT_EQ(r.mensagens, QStringList{kVazio});
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(textos(id), "") << "a file row stored";
        EXPECT_EQ(status(id), "D");
    }
    // A blank line after a box is still the fault of its line.
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("meio.txt"), {caixa() + C(";M"), QString()}), id, layout(u'P', caixaSexo));
    EXPECT_EQ(r.linhas, QStringList{C("1|Padrão|| Layout fora do Padrão. Náo encontrado Delimitador \";\" ")});
}

// A number with more digits before its point than its mask holds is a row of its line (or object) and field, in
// every user format and kind of mask; the built-in fixed-width layouts stop at a number past its field's digits.
// Nothing of the file is stored.
TEST_F(ValorInformadoTest, ANumberPastItsMaskIsRefusedWhereItStands)
{
    const QString passa = C("|O valor do campo %1 passa do maior número que a sua máscara (%2) comporta.");
    struct Caso {
        const char* nome;
        QChar formato;
        Campos campos;
        QString texto;  // %1: a box number
        QStringList linhas;
    };
    const Campos caixaPeso{{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("PESO"), C("9999.99")}};
    const Caso casos[] = {
        {"1e308 under 9999.99, JSON", u'J', caixaPeso, C("[{\"c\": \"%1\", \"p\": 1e308}]"),
         {C("1|PESO|1") + QString(29, u'0') + passa.arg(C("PESO"), C("9999.99"))}},
        {"1e308 under 9999.99, semicolons", u';', caixaPeso, C("%1;1e308\r\n"),
         {C("0|PESO|1e308") + passa.arg(C("PESO"), C("9999.99"))}},
        {"10000 under 9999.99 on the second line, commas", u',', caixaPeso, C("%1,9999.99\r\nX%1,10000\r\n"),
         {C("1|PESO|10000") + passa.arg(C("PESO"), C("9999.99"))}},
        {"hundredths past 999,99", u';', {{C("NUMERO_CAIXA"), C("X")}, {C("PESO_BRUTO"), C("999,99")}},
         C("%1;99999\r\nX%1;100000\r\n"), {C("1|PESO_BRUTO|100000") + passa.arg(C("PESO_BRUTO"), C("999,99"))}},
        {"a document number of ten digits under nine", u';', {{C("NUMERO_CAIXA"), C("X")}, {C("NUMERO_DOCUMENTO"), C("000000000")}},
         C("%1;1234567890\r\n"), {C("0|NUMERO_DOC|1234567890") + passa.arg(C("NUMERO_DOCUMENTO"), C("000000000"))}},
        {"pieces of 1e5 under 999, fixed width", u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("QTDE_PC_CX"), C("999")}},
         C("%11e5\r\n"), {C("0|QTDE_PC_CX|1e5") + passa.arg(C("QTDE_PC_CX"), C("999"))}},
        {"a negative weight past the mask, JSON", u'J', caixaPeso, C("[{\"c\": \"%1\", \"p\": \"-12345\"}]"),
         {C("1|PESO|-12345") + passa.arg(C("PESO"), C("9999.99"))}},
        // A text mask on a numeric column holds as many digits as its characters, or the value's as written.
        {"1e308 under a text mask into a numeric column, semicolons", u';',
         {{C("NUMERO_CAIXA"), C("X")}, {C("SERIE_DOCUMENTO"), C("XXX")}}, C("%1;1e308\r\n"), {C("0|SERIE_DOCU|1e308") + passa.arg(C("SERIE_DOCUMENTO"), C("XXX"))}},
        {"1e9 under a text mask into a numeric column, fixed width", u'F',
         {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("QTDE_PC_CX"), C("XXX")}}, C("%11e9\r\n"),
         {C("0|QTDE_PC_CX|1e9") + passa.arg(C("QTDE_PC_CX"), C("XXX"))}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 id = importacao();
        const qint64 idLayout = layout(c.formato == u',' ? u'T' : c.formato == u';' ? u'P' : c.formato, c.campos);
        const QString nome = c.formato == u'J' ? C("mascara.json") : C("mascara.txt");
        const QString numero = c.formato == u'F' ? caixa().leftJustified(10) : caixa();
        const Resultado r = le(escreve(nome, QString(c.texto).replace(C("%1"), numero).toUtf8()), id, idLayout, c.formato);
        EXPECT_EQ(r.linhas, c.linhas) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
        EXPECT_EQ(arquivos(id), "0");
    }
    // The largest number the mask holds is stored, to its last digit.
    const qint64 id = importacao();
    ASSERT_TRUE(le(escreve(C("maior.txt"), C("%1;9999.99\r\nX%1;-9999.99\r\n").arg(caixa()).toUtf8()), id,
                   layout(u'P', caixaPeso))
                    .mensagens.isEmpty());
    EXPECT_EQ(coluna(id, "peso_liquido"), "9999.99|-9999.99");
    // Under a text mask, a number of as many digits as it is written with, however short the mask.
    const qint64 texto = importacao();
    ASSERT_TRUE(le(escreve(C("texto.txt"), C("%1;12\r\nX%1;1e2\r\n").arg(caixa()).toUtf8()), texto,
                   layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("QTDE_PC_CX"), C("X")}}))
                    .mensagens.isEmpty());
    EXPECT_EQ(coluna(texto, "quantidade"), "12|100");

    // The built-in fixed-width layouts: a number written with an exponent in a field of six characters.
    struct Embutido {
        const char* nome;
        int layout;
        QString linha;
        QString mensagem;
    };
    const Embutido embutidos[] = {
        {"447, the net weight at pass 4", 1,
         [] { Caixa447 c; c.abate = false; c.liquido = C("1e99"); return c.linha(); }(),
         C("O número '1e99' passa de 6 dígitos antes da vírgula, o maior que o campo comporta.\rLinha 1, posição 85 a 90")},
        {"447, the inner tare at pass 3", 1,
         [] { Caixa447 c; c.abate = false; c.taraInterna = C("1e6"); return c.linha(); }(),
         C("O número '1e6' passa de 6 dígitos antes da vírgula, o maior que o campo comporta.\rLinha 1, posição 91 a 96")},
        {"251, the box tare at pass 3", 4, [] { Caixa251 c; c.taraCaixa = C("2e7"); return c.linha(); }(),
         C("O número '2e7' passa de 6 dígitos antes da vírgula, o maior que o campo comporta.\rLinha 1, posição 94 a 99")},
    };
    for (const Embutido& e : embutidos) {
        SCOPED_TRACE(e.nome);
        const qint64 idEmbutido = importacao();
        const Resultado r = leEmbutida(arquivo(C("EXPOENTE.TXT"), {e.linha}), idEmbutido, e.layout);
        EXPECT_EQ(r.mensagens, QStringList{e.mensagem});
        EXPECT_EQ(arquivos(idEmbutido), "0");
    }
    // Within its six digits it is read as written.
    const qint64 dentro = importacao();
    Caixa447 c;
    c.abate = false;
    c.caixa = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
    c.liquido = C("5e4");
    ASSERT_TRUE(leEmbutida(arquivo(C("DENTRO.TXT"), {c.linha()}), dentro, 1).mensagens.isEmpty());
    EXPECT_EQ(coluna(dentro, "peso_liquido"), "50");
}
