// The fixed-width and JSON user layouts read by their engine on the real server: how a line is cut and its
// numbers scaled, how an object's pairs meet the layout's fields, the structure and duplicate refusals, the
// file's encodings, the failures naming their place, and all or nothing under a failing statement.
#include "support/Caminhos.h"
#include "LeituraUsuarioFixture.h"

#include "import/readers/LeituraArquivo.h"
#include "import/readers/LeituraJSON.h"
#include "import/engine/TextoArquivo.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/format/Text.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <clocale>
#include <random>
#include <string>

namespace {

// Prefix that the engine puts before a failure inside a fixed-width line, with kCanceladoFixa
// closing the same message. The carriage returns separate the message's lines, so a whole message
// is prefix, reason, place and closing text in one string. JSON failures are expected without
// either part.
const QString kFalhaLinhaFixa =
    QStringLiteral("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: ");
const QString kCanceladoFixa = QStringLiteral("\rProcessamento Cancelado !");
const QString kConcluida = QStringLiteral("Importação do Arquivo Concluída!");

// Takes the first list by value, so the caller's list (cinco, shared by several cases) stays as it
// was and the copy carries the extra fields at its end, where their position matters.
Campos mais(Campos a, const Campos& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Adds raw file writing to the base fixture. Many tests here follow one path: layout() and
// importacao() prepare the rows, le() runs the reading, and coluna(), status() and arquivos() look
// at what the database kept.
class LeituraFixaJsonTest : public LeituraUsuarioTest {
protected:
    // Writes the bytes exactly as given, with no text translation, because encodings and line ends
    // are part of what is tested. The file is closed when f goes out of scope on return, so the
    // content is on disk before a reader opens the path.
    QString bytes(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return caminho;
    }
    // Each call overwrites the same caixas.json, so a path from an earlier call shows the latest
    // content. The name matters too: it appears in the message for a box that was already
    // imported.
    QString json(const QString& texto) { return bytes(C("caixas.json"), texto.toUtf8()); }
};

// ---- Fixed width ----

TEST_F(LeituraFixaJsonTest, AFixedLineIsCutFieldAfterField)
{
    // The last case cuts the product code ABCD out of its line and expects no refused line, so the
    // supplier needs a product under that code.
    seed->produto({.fornecedor = fornecedor, .codigoFornecedor = C("ABCD")});
    // One layout, its lines and what they must store. The expression is evaluated for each stored
    // item, so two lines give two parts: KGM and CXF become "-M|-F".
    struct Caso {
        const char* nome;
        Campos campos;
        QStringList linhas;
        std::string expressao;  // over the stored items, '|' between them
        std::string esperado;
    };
    // A numeric mask takes its full width when the separator is in the data and one less when it
    // is not. With 999,99 the text 012,34 uses six characters and 01234 uses five, and both give
    // 12.34. In 01234,56ABCD the comma falls within the six characters, so it goes with the weight
    // and the next field starts at 56ABCD. With 99,9 the text -15 gives -1.5: the sign counts as
    // one of the three characters.
    const Caso casos[] = {
        {"999,99 written with its separator", {{C("PESO"), C("999,99")}, {C("SEXO"), C("X")}}, {C("012,34M")},
         "peso_liquido || sexo", "12.34M"},
        {"999,99 written without it, a letter after", {{C("PESO"), C("999,99")}, {C("SEXO"), C("X")}}, {C("01234X")},
         "peso_liquido || sexo", "12.34X"},
        {"without its separator, the next field starting with a comma: read wide",
         {{C("PESO"), C("999,99")}, {C("CODIGO_SIF"), C("XXXXXX")}}, {C("01234,56ABCD")},
         "peso_liquido || '/' || codigo_sif", "12.34/56ABCD"},
        {"three decimals and a sign", {{C("PESO_BRUTO"), C("9999.999")}, {C("TARA_TOTAL"), C("99,9")}},
         {C("1234,567-15")}, "peso_bruto || '/' || tara_total", "1234.567/-1.5"},
        {"a name outside the table takes no width",
         {{C("SEXO"), C("X")}, {C("PESO_TARA_TOTAL"), C("XXX")}, {C("BANDA"), C("X")}}, {C("MD")},
         "sexo || banda", "MD"},
        {"HORA_GERACAO_VOLUME with colons is 8 wide", {{C("HORA_GERACAO_VOLUME"), C("HH24:MI:SS")}, {C("SEXO"), C("X")}},
         {C("12:30:00M")}, "sexo", "M"},
        {"HORA_GERACAO_VOLUME without is 6 wide", {{C("HORA_GERACAO_VOLUME"), C("HH24MISS")}, {C("SEXO"), C("X")}},
         {C("123000M")}, "sexo", "M"},
        {"a long line: the tail is ignored", {{C("SEXO"), C("X")}, {C("DIA"), C("XX")}}, {C("M 1XYZ")},
         "sexo || '[' || dia || ']'", "M[ 1]"},
        {"UNIDADE_MEDIDA takes its width and is not stored", {{C("UNIDADE_MEDIDA"), C("XX")}, {C("SEXO"), C("X")}},
         {C("KGM"), C("CXF")}, "coalesce(unidade_medida, '-') || sexo", "-M|-F"},
        {"a date and a box", {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("DATA_VALIDADE"), C("DDMMYYYY")}},
         {C("F0000001250220221")}, "numero_caixa || ' ' || to_char(data_validade, 'DD/MM/YYYY')",
         "F0000001 25/02/2022"},
        // A STRING mask holding a comma is read TAMANHO wide and moves on by QTDE_FIXO: the product code
        // starts at the box's ninth character, as files made for the original expect.
        {"the kept overlap of a STRING mask with a comma",
         {{C("NUMERO_CAIXA"), C("FM999,999")}, {C("CODIGO_PRODUTO"), C("XXXX")}}, {C("F3456789ABCD")},
         "numero_caixa || '/' || codigo_produto_arquivo", "F3456789A/ABCD"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case gets a layout and an import of its own, so the items that coluna() lists come
        // from this case's lines and no other.
        const qint64 idLayout = layout(u'F', c.campos);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("fixo.txt"), c.linhas), id, idLayout, u'F');
        // General failures arrive in mensagens and refusals of single lines in linhas. Both must
        // be empty, since a refused line would otherwise show up only as a puzzling difference in
        // the stored values.
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(coluna(id, c.expressao), c.esperado);
        // A successful reading leaves the import at P. The refused readings in the tests below
        // leave it at D.
        EXPECT_EQ(status(id), "P");
    }
}

TEST_F(LeituraFixaJsonTest, TheFixedReaderHasNoStructurePassAndStoresTheLayoutsColumns)
{
    const Campos campos{{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")},
                        {C("DATA_PRODUCAO"), C("DD/MM/YYYY")}, {C("PESO"), C("999,99")},
                        {C("QTDE_PC_CX"), C("999")}, {C("UNIDADE_MEDIDA"), C("XX")}};
    const qint64 idLayout = layout(u'F', campos);
    // Pads or cuts the box to exactly eight characters. Any other length would shift every later
    // field of the line, because fields are found by their offset alone.
    const QString a = caixa().leftJustified(8, u' ', true), b = caixa().leftJustified(8, u' ', true);
    const qint64 id = importacao();
    // After the box the first line is cut as A100, 25/02/2022, 01234, 007 and KG, the second as
    // A100, 01/03/2022, 012,34, " 10" and CX. The weight is written once without its separator and
    // once with it, and the quantity once with zeros and once with a blank, yet the columns after
    // them still line up.
    const Resultado r = le(arquivo(C("fixo.txt"), {a + C("A10025/02/202201234007KG"), b + C("A10001/03/2022012,34 10CX")}),
                           id, idLayout, u'F');
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // The list is compared whole and in order, so an extra, missing or swapped status text fails
    // the test.
    EXPECT_EQ(r.status, (QStringList{C("Verificando integridade da estrutura do arquivo..."), C("Importando Arquivo..."),
                                     kConcluida}));
    // Both weights come out as 12.34 and the quantities as 7 and 10. The dash stands for a null
    // unit: KG and CX were cut from the lines but not stored. The final true shows that A100 was
    // resolved to the product's own key and not just copied as text.
    EXPECT_EQ(coluna(id, "numero_caixa || ' ' || to_char(data_producao, 'DD/MM/YYYY') || ' ' || peso_liquido || ' ' || "
                         "quantidade || ' ' || coalesce(unidade_medida, '-') || ' ' || (sequencial_produto = "
                         + std::to_string(produto) + ")"),
              (a + C(" 25/02/2022 12.34 7 - true|") + b + C(" 01/03/2022 12.34 10 - true")).toStdString());

    // The same layout in a delimited format stores UNIDADE_MEDIDA.
    const qint64 delimitado = layout(u'P', campos);
    // A second import with the same fields, differing in the format. Its unit is stored as KG, so
    // the dash above comes from the fixed-width reading and not from the field or the layout.
    const qint64 outra = importacao();
    EXPECT_TRUE(le(arquivo(C("p.txt"), {caixa() + C(";A100;25/02/2022;1234;7;KG")}), outra, delimitado).mensagens.isEmpty());
    EXPECT_EQ(coluna(outra, "unidade_medida"), "KG");
}

TEST_F(LeituraFixaJsonTest, AFixedLineThatDoesNotConvertStopsTheReadingNamingItsPlace)
{
    // A line that must fail and the middle part of its message. The prefix and the closing text
    // are the same for all cases and are added at the comparison.
    struct Caso {
        const char* nome;
        Campos campos;
        QStringList linhas;
        QString mensagem;  // the failure's text and place, inside the line-failure text
    };
    // Four good lines put the bad one fifth, and the message calls it "Linha 4": fixed-width lines
    // are counted from zero in this text. The cases with a single line therefore say "Linha 0".
    QStringList quatroBoas;
    for (int i = 0; i < 4; ++i)
        quatroBoas << C("M01234");
    const Campos sexoPeso{{C("SEXO"), C("X")}, {C("PESO"), C("999,99")}};
    // The text shown in a failure is what was left to convert, not the raw cut: 1x,34 is quoted as
    // 1x34, with its separator gone. TMV is converted even though its value is not kept, so xxx
    // there stops the reading as it would in a stored field. A mask of other digits, such as
    // 12,34, fails on the mask and not on the value.
    const Caso casos[] = {
        {"a bad REAL on line 4", sexoPeso, quatroBoas + QStringList{C("M1x,34")},
         C("'1x34' não é um número válido\rLinha 4, campo PESO")},
        {"a mask the scale rule cannot read", {{C("PESO"), C("12,34")}}, {C("01234")},
         C("Máscara '12,34' inválida para um valor numérico\rLinha 0, campo PESO")},
        {"a dropped REAL field fails too", {{C("TMV"), C("99,9")}, {C("SEXO"), C("X")}}, {C("xxxM")},
         C("'xxx' não é um número válido\rLinha 0, campo TMV")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(u'F', c.campos);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("fixo.txt"), c.linhas), id, idLayout, u'F');
        // Exactly one message is allowed, built from the three parts. Nothing goes to the list of
        // refused lines, because a conversion failure stops the reading instead of being
        // collected.
        EXPECT_EQ(r.mensagens, QStringList{kFalhaLinhaFixa + c.mensagem + kCanceladoFixa});
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(status(id), "D");
        // All or nothing: in the first case four good lines came before the bad one, and still no
        // file row may remain.
        EXPECT_EQ(arquivos(id), "0");
    }

    const qint64 idLayout = layout(u'F', sexoPeso);
    // An empty file is refused with a message of its own, without the line-failure prefix, since
    // no line was reached.
    const qint64 vazio = importacao();
    EXPECT_EQ(le(bytes(C("vazio.txt"), {}), vazio, idLayout, u'F').mensagens,
              QStringList{C("ERRO! O arquivo está vazio. Por favor verifique.")});
    const qint64 extensao = importacao();
    // The content is a valid line for this layout, so the name's extension alone can cause this
    // refusal.
    EXPECT_EQ(le(bytes(C("caixas.json"), "M01234"), extensao, idLayout, u'F').mensagens,
              QStringList{C("Extensão de arquivo inválida!")});
}

// ---- JSON ----

TEST_F(LeituraFixaJsonTest, AJsonObjectsPairsFeedTheFieldsByPosition)
{
    // Box, product, production date, net weight (with "."), gross weight (hundredths), SIF (text).
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")},
                                          {C("DATA_PRODUCAO"), C("DD/MM/YYYY")}, {C("PESO"), C("9999.99")},
                                          {C("PESO_BRUTO"), C("999,99")}, {C("CODIGO_SIF"), C("XXXXXX")}});
    const QString a = caixa(), b = caixa(), c = caixa(), d = caixa();
    // Eighty characters, more than the seventy that the SIF column is expected to keep, so the cut
    // can be seen in the result.
    const QString longo = QString(80, u'x');
    // The objects differ in how badly their keys match the layout. The first has the right names,
    // the second has names that belong to other fields, the third repeats one key six times, and
    // the fourth ends in a nested object. All must read the same way, because the pair's position
    // chooses the field. The joint arg() call fills the markers by number in a single pass, so %5
    // may stand before %3.
    const QString texto =
        C("[\n"
          " {\"NUMERO_CAIXA\": \"%1\", \"CODIGO_PRODUTO\": \"A100\", \"DATA_PRODUCAO\": \"25/02/2022\",\n"
          "  \"PESO\": 20.01, \"PESO_BRUTO\": 20.01, \"CODIGO_SIF\": null},\n"
          " {\"CODIGO_SIF\": \"%2\", \"PESO_BRUTO\": \"A100\", \"PESO\": \"01/03/2022\", \"x\": 5, \"y\": 1234,"
          " \"z\": \"%5\"},\n"
          " {\"k\": \"%3\", \"k\": \"A100\", \"k\": \"02/03/2022\", \"k\": 1e2, \"k\": 7, \"k\": true},\n"
          " {\"NUMERO_CAIXA\": \"%4\", \"CODIGO_PRODUTO\": \"A100\", \"DATA_PRODUCAO\": \"03/03/2022\", \"PESO\": 0,"
          " \"PESO_BRUTO\": -3, \"CODIGO_SIF\": {\"a\": [1, 2.50]}}\n"
          "]")
            .arg(a, b, c, d, longo);
    // The same text is read under both decimal separators and checked against the same expected
    // values, so a conversion that followed the application's format settings would fail one of
    // the passes.
    for (const QChar separador : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(separador.toLatin1());
        fmt::FormatSettings f = fmt::formatSettings();
        f.decimalSeparator = separador;
        // The thousands separator takes the other character, so the two are never equal and a
        // number cannot be read in two ways.
        f.thousandSeparator = separador == u',' ? u'.' : u',';
        fmt::ScopedFormatSettings escopo(f);
        // The second pass imports the same four boxes again. Setting earlier imports to C keeps
        // those boxes from being refused as already imported.
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where status <> 'C'"), {});
        const qint64 id = importacao();
        const Resultado r = le(json(texto), id, idLayout, u'J');
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(r.status.last(), kConcluida);
        EXPECT_EQ(coluna(id, "numero_caixa"), (a + u'|' + b + u'|' + c + u'|' + d).toStdString());
        // A mask with a point keeps a JSON number as it is, so 20.01 under 9999.99 stays 20.01. A
        // mask with a comma counts in hundredths even if the number has a point: under 999,99 the
        // values 20.01, 1234, 7 and -3 become 0.2001, 12.34, 0.07 and -0.03. The exponent form 1e2
        // is read as 100.
        EXPECT_EQ(coluna(id, "to_char(data_producao, 'DD/MM/YYYY') || ' ' || peso_liquido || ' ' || peso_bruto"),
                  "25/02/2022 20.01 0.2001|01/03/2022 5 12.34|02/03/2022 100 0.07|03/03/2022 0 -0.03");
        // In a text field the JSON value is kept as text: null and true become those words, the
        // nested object keeps its spelling including 2.50, and the long string is cut to its first
        // seventy characters.
        EXPECT_EQ(coluna(id, "codigo_sif"),
                  "null|" + longo.left(70).toStdString() + "|true|{\"a\": [1, 2.50]}");
    }
}

TEST_F(LeituraFixaJsonTest, AJsonFileOutOfShapeIsRefusedBeforeAnyValue)
{
    // Five fields that the reader knows, matching the five pairs of objeto. The cases then upset
    // this balance from the side of the layout or from the side of the file.
    const Campos cinco{{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}, {C("DIA"), C("X")}, {C("BANDA"), C("X")},
                       {C("CODIGO_SIF"), C("X")}};
    const QString objeto = C("{\"a\": \"1\", \"b\": \"2\", \"c\": \"3\", \"d\": \"4\", \"e\": \"5\"}");
    const QString seis = C("{\"a\": \"1\", \"b\": \"2\", \"c\": \"3\", \"d\": \"4\", \"e\": \"5\", \"f\": \"6\"}");
    const QString naoLista = C("ATENÇÃO! O arquivo JSON deve conter uma lista de objetos. Por favor verifique.");
    const QString estrutura = C("Layout fora do Padrão. Quantidade de Campos Fora do Layout");
    // The message and the list of refused objects are expected separately: a wrong number of pairs
    // fills both, while the other refusals leave the list empty.
    struct Caso {
        const char* nome;
        Campos campos;
        QString texto;
        QStringList mensagens;
        QStringList linhas;
    };
    // Objects are counted from one. With PESO_TARA_TOTAL the layout lists six fields but only five
    // count, so an object of six pairs is too long. Syntax errors name line and column: in the
    // second line of the unparsable text the closing brace is the eleventh character, and the cut
    // file is one bracket plus a fifty-character object, so its last character is column 51.
    // Duplicates are found by item column, which is why QTDE_PC_CX is reported as QUANTIDADE and
    // TARA_CAIXA clashes with TARA_EXTERNA.
    const Caso casos[] = {
        {"six pairs in object 3 of a five-field layout", cinco,
         u'[' + objeto + u',' + objeto + u',' + seis + u',' + objeto + u']', {estrutura + u'.'},
         {C("3|Padrão|| ") + estrutura + u' '}},
        {"a field outside the table makes every object one pair too many",
         mais(cinco, {{C("PESO_TARA_TOTAL"), C("X")}}), u'[' + seis + u']', {estrutura + u'.'},
         {C("1|Padrão|| ") + estrutura + u' '}},
        {"a top object", cinco, objeto, {naoLista}, {}},
        {"an element that is no object", cinco, u'[' + objeto + C(", [1]]"), {naoLista}, {}},
        {"text that does not parse", cinco, C("[\n  {\"a\": 1,}\n]"),
         {C("ATENÇÃO! O arquivo não contém um JSON válido (linha 2, coluna 11). Por favor verifique.")}, {}},
        {"a cut file", cinco, u'[' + objeto,
         {C("ATENÇÃO! O arquivo não contém um JSON válido (linha 1, coluna 51). Por favor verifique.")}, {}},
        {"NUMERO_CAIXA listed twice", mais(cinco, {{C("NUMERO_CAIXA"), C("X")}}), u'[' + seis + u']',
         {C("Campo NUMERO_CAIXA está duplicado! Verifique o Layout de Importação!")}, {}},
        {"QTDE_PC_CX twice names its item column", Campos{{C("QTDE_PC_CX"), C("X")}, {C("QTDE_PC_CX"), C("X")}},
         C("[{\"a\": 1, \"b\": 2}]"), {C("Campo QUANTIDADE está duplicado! Verifique o Layout de Importação!")}, {}},
        {"TARA_CAIXA with TARA_EXTERNA", Campos{{C("TARA_CAIXA"), C("X")}, {C("TARA_EXTERNA"), C("X")}},
         C("[{\"a\": 1, \"b\": 2}]"), {C("Campo TARA_EXTERNA está duplicado! Verifique o Layout de Importação!")}, {}},
        {"null in a date field", Campos{{C("DATA_VALIDADE"), C("DD/MM/YYYY")}},
         C("[{\"a\": \"01/01/2022\"}, {\"a\": \"02/01/2022\"}, {\"a\": null}]"),
         {C("'null' não é uma data válida para a máscara 'DD/MM/YYYY'\rObjeto 3, campo DATA_VALIDADE")}, {}},
        {"a bad date in object 3", Campos{{C("DATA_VALIDADE"), C("DD/MM/YYYY")}},
         C("[{\"a\": \"01/01/2022\"}, {\"a\": \"02/01/2022\"}, {\"a\": \"31/02/2022\"}]"),
         {C("'31/02/2022' não é uma data válida para a máscara 'DD/MM/YYYY'\rObjeto 3, campo DATA_VALIDADE")}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(u'J', c.campos);
        const qint64 id = importacao();
        const Resultado r = le(json(c.texto), id, idLayout, u'J');
        EXPECT_EQ(r.mensagens, c.mensagens);
        EXPECT_EQ(r.linhas, c.linhas);
        EXPECT_EQ(status(id), "D");
        // Holds for the late failures as well: with the bad date in object 3, the two good objects
        // before it leave no file row behind.
        EXPECT_EQ(arquivos(id), "0");
    }
}

TEST_F(LeituraFixaJsonTest, AnEmptyArrayIsAnEmptyFileAndBrancosMayRepeat)
{
    // BRANCOS stands twice here without the duplicate refusal that NUMERO_CAIXA gets, and each
    // occurrence still uses up one pair of the object.
    const qint64 idLayout = layout(u'J', {{C("BRANCOS"), C("X")}, {C("SEXO"), C("X")}, {C("BRANCOS"), C("X")}});
    const qint64 vazio = importacao();
    // The text is valid JSON and has lines, but no objects. It must end with the same message as a
    // file of no bytes, not as a successful import of nothing.
    const Resultado r = le(json(C("[\n]\n")), vazio, idLayout, u'J');
    EXPECT_EQ(r.mensagens, QStringList{C("ERRO! O arquivo está vazio. Por favor verifique.")});
    EXPECT_TRUE(r.linhas.isEmpty());
    EXPECT_EQ(status(vazio), "D");
    EXPECT_EQ(arquivos(vazio), "0");
    // The constant 1 would come back once for each stored item, so an empty result means that
    // there are no items at all.
    EXPECT_EQ(coluna(vazio, "1"), "");

    const qint64 id = importacao();
    // The repeated key B is not merged. If it were, the object would have two pairs for three
    // fields and SEXO would no longer be the second one.
    EXPECT_TRUE(le(json(C("[{\"B\": \" \", \"S\": \"M\", \"B\": \" \"}]")), id, idLayout, u'J').mensagens.isEmpty());
    EXPECT_EQ(coluna(id, "sexo"), "M");
    // The stored text is the file's own, duplicate keys and spacing included, with a CR and LF
    // added after the last line although the file had none.
    EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                     + std::to_string(id)),
              "[{\"B\": \" \", \"S\": \"M\", \"B\": \" \"}]\r\n");
}

// The JSON reader takes its file's text and lines straight from the bytes; they must be what decoding the
// file and splitting its lines gives, whatever the encoding, the marks and the line breaks.
namespace {

// A name for the trace and the file's raw content. A literal converted to QByteArray ends at its
// first zero byte, so content with zero bytes has to be built with an explicit length.
struct CasoTexto {
    const char* nome;
    QByteArray bytes;
};

// Files of every encoding, mark and line break the readers meet.
std::vector<CasoTexto> CasosTexto()
{
    const QString texto = C("[{\"a\": \"ç\u20ac\"}]");
    // UTF-16 text holds a zero byte in each ASCII character, so it is appended by length: two
    // bytes for each unit of the string. The units are copied in memory order, which agrees with
    // the FF FE mark on a little-endian machine.
    const QByteArray utf16 = [&] {
        QByteArray b("\xFF\xFE");
        const QString t = texto + C("\r\n");
        b.append(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
        return b;
    }();
    const CasoTexto casos[] = {
        {"empty", ""},
        {"one line break", "\n"},
        {"LF, CRLF and a lone CR, no break at the end", "[1,\n2,\r\n3,\r\r4]"},
        {"breaks at the end", "[1]\r\n\n"},
        {"CR before CRLF, LF before CR, a lone CR at the end", "[1,\r\r\n2,\n\r3]\r"},
        {"UTF-8", texto.toUtf8() + "\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + texto.toUtf8()},
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF[1]"},
        {"a mark inside the text", "[\"\xEF\xBB\xBF\"]"},
        {"a mark, then bytes that are no UTF-8", "\xEF\xBB\xBF[\"\xE7\"]"},
        {"UTF-16LE with its mark", utf16},
        {"Windows-1252", fmt::encodeWindows1252(texto) + "\r"},
        {"Windows-1252, lines", "[\"\xE7\xE3\",\r\n\"\x80\"\n,1\r]\r\n"},
        {"UTF-8, lines of characters of two to four bytes",
         "[\"\xC3\xA7\xE2\x82\xAC\",\r\n\"\xF0\x9F\x98\x80\xC3\xA3\"\r\r\n,\n\n1]"},
    };
    return std::vector<CasoTexto>(std::begin(casos), std::end(casos));
}

}  // namespace

TEST(TextoJSON, TheTextLinesAndStoredTextAreThoseOfTheDecodedFile)
{
    for (const auto& c : CasosTexto()) {
        SCOPED_TRACE(c.nome);
        // The reference way: decode the bytes to a string, split it into lines and join them
        // again. Each check below compares a function working directly on UTF-8 with this result.
        const QString decodificado = fmt::decodeText(c.bytes);
        const QStringList linhas = SeparaLinhas(decodificado);
        const QByteArray utf8 = TextoUtf8DoArquivo(c.bytes);
        EXPECT_EQ(utf8, decodificado.toUtf8());
        // The count must agree with the split even for an empty file and for a file ending in a
        // break, the two places where counting breaks and counting lines differ most easily.
        EXPECT_EQ(ContaLinhasUtf8(utf8), linhas.size());
        EXPECT_EQ(JuntaLinhasCrLfUtf8(QByteArrayView(utf8)), JuntaLinhasCrLf(linhas).toUtf8());
        // TerminaLinhasCrLfUtf8 changes the array it is given, so it works on a copy. It must give
        // the same bytes as the version that builds a new array.
        QByteArray noLugar = utf8;
        TerminaLinhasCrLfUtf8(noLugar);
        EXPECT_EQ(noLugar, JuntaLinhasCrLf(linhas).toUtf8());
    }
}

// The stored text is sent in pieces: read again from the file, made from the lines, or, for a file of plain
// ASCII, made from its bytes. Joined, the pieces are the text made whole, whatever the piece's size (a CR LF,
// a character or a mark never cut).
TEST(TextoJSON, TheStoredTextInPiecesIsTheWholeText)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(C("partes.json"));
    for (const auto& c : CasosTexto()) {
        SCOPED_TRACE(c.nome);
        {
            // The inner block closes the file at its end. Without it the written bytes could still
            // be in the buffer when the pieces are read from the path.
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        QByteArray inteiro = TextoUtf8DoArquivo(c.bytes);
        TerminaLinhasCrLfUtf8(inteiro);
        const QStringList linhas = SeparaLinhas(fmt::decodeText(c.bytes));
        // The small sizes are shorter than a CR LF or a character of several bytes, so they ask
        // for cuts in forbidden places. The largest is far longer than any text here, so that no
        // cut is needed.
        for (const qsizetype tamanho : {1, 2, 3, 5, 1 << 20}) {
            SCOPED_TRACE(tamanho);
            // Reads the file from disk again, checked against the mark taken from the bytes of the
            // first reading. Here both are the same, so the pieces must run to the end without an
            // exception.
            PartesDoArquivo arquivo(caminho, MarcaDoArquivo(c.bytes), tamanho);
            QByteArray junto;
            // The loop ends when no value is returned, not when a piece is empty: the condition
            // tests the optional and not the array inside it.
            while (const std::optional<QByteArray> parte = arquivo.proxima()) {
                // Each piece has to be valid UTF-8 by itself. With a size of 1 and a character of
                // three bytes, the character must therefore stay whole in one piece.
                EXPECT_TRUE(fmt::isValidUtf8(*parte));
                junto += *parte;
            }
            EXPECT_EQ(junto, inteiro);
            const auto dasLinhas = PartesDasLinhas(linhas, tamanho);
            junto.clear();
            while (const std::optional<QByteArray> parte = dasLinhas())
                junto += *parte;
            EXPECT_EQ(junto, inteiro);
            // The third source accepts plain ASCII only, so the cases with marks or accented
            // characters skip it and are covered by the first two.
            if (BytesAscii(c.bytes)) {
                const auto dosBytes = PartesDosBytesAscii(c.bytes, tamanho);
                junto.clear();
                while (const std::optional<QByteArray> parte = dosBytes())
                    junto += *parte;
                EXPECT_EQ(junto, inteiro);
            }
        }
    }
}

// A plain-ASCII file's text made from its bytes, cut anywhere a piece's size may cut it (between the CR and the
// LF of a break, after a lone CR, inside a line longer than a piece): the lines the reading made, each followed
// by CR and LF.
TEST(TextoJSON, AnAsciiFilesTextInPiecesIsItsLinesEachFollowedByCrLf)
{
    // A fixed seed makes the generator give the same sequence on every run, so a failing case
    // comes back with the same bytes.
    std::mt19937 sorteio(71);
    // Two of the seven characters are line breaks, so short texts are full of CR, LF and their
    // combinations. The zero byte checks that the length comes from the array and not from a
    // terminator.
    const char alfabeto[] = {'a', 'b', '\r', '\n', '\0', '\t', '\\'};
    for (int caso = 0; caso < 3000; ++caso) {
        QByteArray bytes;
        // Lengths run from 0 to 23, so empty files are drawn as well.
        const int n = int(sorteio() % 24);
        for (int i = 0; i < n; ++i)
            bytes += alfabeto[sorteio() % sizeof alfabeto];
        ASSERT_TRUE(BytesAscii(bytes));
        const QByteArray esperado = JuntaLinhasCrLf(LinhasDoArquivo(bytes)).toUtf8();
        // Even if each of 23 characters were a break, the text would be at most 48 bytes with its
        // final CR LF, so 64 covers the text that needs no cut and the others force cuts.
        for (const qsizetype tamanho : {1, 2, 3, 7, 64}) {
            const auto partes = PartesDosBytesAscii(bytes, tamanho);
            QByteArray junto;
            while (const std::optional<QByteArray> parte = partes()) {
                // An empty piece would add nothing to the joined text and go unnoticed in the
                // comparison, so it is refused here.
                EXPECT_FALSE(parte->isEmpty());
                junto += *parte;
            }
            ASSERT_EQ(junto, esperado) << "bytes " << bytes.toPercentEncoding().toStdString() << ", pieces of " << tamanho;
            // Asking again after the end must give nothing once more, not start the text over.
            EXPECT_FALSE(partes()) << "the text ends once";
        }
    }
    // The non-ASCII byte stands second, first and, in the last array, at index 9, so a test that
    // looked just at the leading bytes would miss it.
    for (const QByteArray& naoAscii : {QByteArray("a\x80"), QByteArray("\xEF\xBB\xBF"), QByteArray(9, 'a') + "\xC3\xA7"})
        EXPECT_FALSE(BytesAscii(naoAscii)) << naoAscii.toPercentEncoding().toStdString();
}

// A file that is no longer the bytes its first reading saw is refused, before its last piece.
TEST(TextoJSON, AFileChangedSinceItsReadingIsRefusedWhileReadAgain)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(C("alterado.json"));
    const QByteArray lido = "\xEF\xBB\xBF[{\"c\": \"\xC3\xA7\"},\r\n {\"c\": \"b\"}]\r\n";
    const QByteArray cp1252 = "[{\"c\": \"\xE7\"},\r\n {\"c\": \"b\"}]\r\n";
    // The mark is taken from antes while the disk holds depois. Several changes keep the size, so
    // comparing lengths would not be enough. The replacements work on copies because replace()
    // changes the array itself, and the UTF-16 arrays give their length of 6 since they contain
    // zero bytes.
    const struct {
        const char* nome;
        QByteArray antes, depois;
    } casos[] = {
        {"a byte changed", lido, QByteArray(lido).replace("\"b\"", "\"d\"")},
        {"a byte more", lido, lido + " "},
        {"a byte less", lido, lido.chopped(1)},
        {"emptied", lido, ""},
        {"no longer UTF-8, same size", lido, QByteArray(lido).replace("\"b\"", "\"\xFF\"")},
        {"the mark dropped", lido, lido.mid(3)},
        {"Windows-1252, a byte changed", cp1252, QByteArray(cp1252).replace("\xE7", "\xE8")},
        {"UTF-16, a byte changed", QByteArray("\xFF\xFE[\0]\0", 6), QByteArray("\xFF\xFE[\0}\0", 6)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const qsizetype tamanho : {1, 4, 1 << 20}) {
            SCOPED_TRACE(tamanho);
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.depois);
            // Closing first puts the changed bytes on disk. The reader below opens the path by
            // itself.
            f.close();
            PartesDoArquivo arquivo(caminho, MarcaDoArquivo(c.antes), tamanho);
            // The pieces are drawn to the end, so the refusal may come from any of the calls but
            // must come before the text is finished. The constructor stands outside the check, so
            // an exception thrown there fails the test.
            EXPECT_THROW(
                {
                    while (arquivo.proxima()) {
                    }
                },
                PartesDoArquivo::ArquivoAlterado);
        }
    }
}

TEST_F(LeituraFixaJsonTest, EveryEncodingOfTheJsonFileStoresTheSameText)
{
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}});
    const QString texto = C("[{\"NUMERO_CAIXA\": \"%1\", \"SEXO\": \"ç\"}]");
    // The same text, with a new box number in each pass, goes through one encoder per case. The
    // reader is not told which one was used and has to find it from the bytes.
    const struct {
        const char* nome;
        std::function<QByteArray(const QString&)> codifica;
    } casos[] = {
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with BOM", [](const QString& t) { return QByteArray("\xEF\xBB\xBF") + t.toUtf8(); }},
        {"UTF-16LE with BOM",
         [](const QString& t) {
             QByteArray b("\xFF\xFE");
             b.append(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
             return b;
         }},
        {"Windows-1252", [](const QString& t) { return fmt::encodeWindows1252(t); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString numero = caixa();
        const qint64 id = importacao();
        const Resultado r = le(bytes(C("caixas.json"), c.codifica(texto.arg(numero))), id, idLayout, u'J');
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(coluna(id, "numero_caixa || sexo"), (numero + C("ç")).toStdString());
        // One expected text serves the four encodings: it carries no byte-order mark, the ç is the
        // same character in each, and the last line gets its CR LF.
        EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                         + std::to_string(id)),
                  (texto.arg(numero) + C("\r\n")).toStdString());
    }
}

TEST_F(LeituraFixaJsonTest, TheJsonReadersChecksNameTheObjectAndItsFileRowTakesTheHeadersLayout)
{
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}});
    const QString a = caixa();
    // The first import succeeds and stays active, which is what makes its box a duplicate for the
    // second one.
    const qint64 primeira = importacao();
    ASSERT_TRUE(le(json(C("[{\"c\": \"%1\", \"p\": \"A100\"}]").arg(a)), primeira, idLayout, u'J').mensagens.isEmpty());
    EXPECT_EQ(scalar("select id_layout_arquivo_exp_rec from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                     + std::to_string(primeira)),
              std::to_string(idLayout));

    const qint64 id = importacao();
    // The first object repeats the imported box and the second has two faults. All three refusals
    // are listed, so the checks go on after the first one instead of stopping there. The field
    // names appear cut to ten characters, as in "Cód. Produ".
    const Resultado r = le(json(C("[{\"c\": \"%1\", \"p\": \"A100\"}, {\"c\": \"0000000000\", \"p\": \"Z9\"}]").arg(a)), id,
                           idLayout, u'J');
    EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
    EXPECT_EQ(r.linhas,
              (QStringList{C("1|Número Cai|%1|A Caixa número (%1) já foi importada no arquivo (caixas.json)").arg(a),
                           C("2|Número Cai|0000000000|Número da Caixa não informado"),
                           C("2|Cód. Produ|Z9|Produto (Z9) não configurado para o fornecedor (Cadastro de Materiais -> "
                             "Aba Compra -> Grupo Fornecedores)!  Linha (2)")}));
    EXPECT_EQ(status(id), "D");
}

TEST_F(LeituraFixaJsonTest, AFailureOfAnyStatementOfAJsonReadingLeavesNothing)
{
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")},
                                          {C("DATA_PRODUCAO"), C("DD/MM/YYYY")}, {C("PESO"), C("9999.999")}});
    QStringList objetos;
    for (int i = 0; i < 5; ++i)
        objetos << C("{\"c\": \"%1\", \"p\": \"A100\", \"d\": \"25/02/2022\", \"w\": 1.5}").arg(caixa());
    const QString caminho = json(u'[' + objetos.join(u',') + u']');
    // Zero arms no failure. The clean run that follows shows that the file can be read and gives
    // the number of statements which the loop below goes through.
    banco().failStatement(0);
    {
        const qint64 id = importacao();
        ASSERT_TRUE(le(caminho, id, idLayout, u'J', 2).mensagens.isEmpty());
        // Every later run reads the same five boxes, so this import has to stop counting as one
        // that already holds them.
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    const quint64 comandos = banco().statementsSent();
    // Guards the loop: with a count near zero it would pass having tested almost nothing.
    ASSERT_GT(comandos, 6u);
    QStringList lugares;
    for (quint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        // The import row is created before the failure is armed, so the failing statement belongs
        // to the reading and not to the preparation.
        const qint64 id = importacao();
        banco().failStatement(n);
        const Resultado r = le(caminho, id, idLayout, u'J', 2);
        // Disarmed before the checks, which query the database themselves and must not meet the
        // failure.
        banco().failStatement(0);
        ASSERT_EQ(r.mensagens.size(), 1);
        EXPECT_TRUE(r.mensagens[0].contains(C("falha provocada pelo teste")) || r.mensagens[0].startsWith(C("Sequence ")))
            << r.mensagens[0].toStdString();
        // Whichever statement failed, no file row and no item may remain and the import must end
        // at D, which shows that the reading undoes the statements that had already succeeded.
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(coluna(id, "1"), "");
        EXPECT_EQ(status(id), "D");
        // Keeps the part after the last carriage return, the place alone: "Objeto 3, campo
        // NUMERO_CAIXA". Failures outside the lookups name no object and are left out. The five
        // boxes are looked up as 1-2, 3-4 and 5, which gives objects 1, 3 and 5, while the single
        // product code shared by all needs one lookup, placed at object 1.
        if (r.mensagens[0].contains(C("\rObjeto ")))
            lugares << r.mensagens[0].section(u'\r', -1, -1);
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    // Lookups two keys at a time: a failing chunk names the first object that needed it, unwrapped.
    EXPECT_EQ(lugares, (QStringList{C("Objeto 1, campo NUMERO_CAIXA"), C("Objeto 3, campo NUMERO_CAIXA"),
                                    C("Objeto 5, campo NUMERO_CAIXA"), C("Objeto 1, campo CODIGO_PRODUTO")}));
}

TEST_F(LeituraFixaJsonTest, TheDemoFilesOfTheFixedAndJsonLayoutsReadClean)
{
    // The fields of the demo's layouts 9 and 7 (erpdb/demo/65_layouts_arquivo.sql) and the suppliers' codes.
    const qint64 fixo = layout(u'F', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXXXX")},
                                      {C("DATA_PRODUCAO"), C("DDMMYYYY")}, {C("DATA_VALIDADE"), C("DDMMYYYY")},
                                      {C("PESO"), C("99999.999")}, {C("QTDE_PC_CX"), C("000")},
                                      {C("BRANCOS"), C("XX")}, {C("CODIGO_SIF"), C("XXXX")}});
    // Hides the fixture's json() function within this test, which reads its files from the demo
    // folder and does not write any.
    const qint64 json = layout(u'J', {{C("CODIGO_PRODUTO"), C("XXXXXXXXXXXX")},
                                      {C("DESCRICAO"), C("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX")},
                                      {C("NUMERO_CAIXA"), C("XXXXXXXXXXXXXXXXXXXXXXXXX")},
                                      {C("DATA_PRODUCAO"), C("DD/MM/YYYY")}, {C("DATA_VALIDADE"), C("DD/MM/YYYY")},
                                      {C("PESO"), C("999999.999")}, {C("TARA_PALLET"), C("999999")},
                                      {C("TARA_CAIXA"), C("999999.999")}, {C("NUMERO_DOCUMENTO"), C("000000000")}});
    for (const char* codigo : {"AR3301", "AR3302", "AR3303", "XG-COXAO", "XG-PATINHO", "XG-MUSCULO"})
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = C(codigo)});
    // The expected text is items, distinct boxes, earliest expiry date, total net weight, total
    // quantity and SIF. Equal first numbers, such as 12 and 12, mean that no box is repeated. The
    // JSON layout has no quantity, so its fifth value is the sum of TARA_PALLET, and the dash
    // stands for a missing SIF.
    const struct {
        const char* arquivo;
        qint64 layout;
        QChar formato;
        std::string esperado;
    } casos[] = {
        {"34_ARAGUAIA_NF3052.TXT", fixo, u'F', "12 12 01/03/2027 227.790 138 2716"},
        {"34_XINGU_NF1588.JSON", json, u'J', "10 10 02/03/2027 201.665 250 -"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const qint64 id = importacao();
        const Resultado r = le(zorla::test::sourceDir() + QStringLiteral("/erpdb/demo/") + C(c.arquivo), id, c.layout, c.formato);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(scalar("select count(*) || ' ' || count(distinct numero_caixa) || ' ' || min(to_char(data_validade, "
                         "'DD/MM/YYYY')) || ' ' || sum(peso_liquido) || ' ' || coalesce(sum(quantidade), sum(tara_pallet)) "
                         "|| ' ' || coalesce(min(codigo_sif), '-') from zorla_ven.importacao_produto_item i join "
                         "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                         "a.id_importacao_produto = " + std::to_string(id)),
                  c.esperado);
    }
}

TEST_F(LeituraFixaJsonTest, TheImportDetailHandsFixedAndJsonFilesToTheirReaders)
{
    using Lista = TF_OrdemRecebimentoImportarProduto;
    using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
    const Campos campos{{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}};
    // Names in capitals check that .TXT and .JSON are accepted whatever their case. The first
    // letters of the boxes, FX or JS, tell at the end which file was stored.
    const struct {
        QChar formato;
        QString nome;
        QByteArray conteudo;
    } casos[] = {
        {u'F', C("FIXO.TXT"), "FX000001A100\r\nFX000002A100\r\n"},
        {u'J', C("CAIXAS.JSON"), "[{\"c\": \"JS000001\", \"p\": \"A100\"}, {\"c\": \"JS000002\", \"p\": \"A100\"}]"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato.toLatin1());
        // Each format gets its own supplier with the layout and the product A100 tied to it, since
        // the screen is given the supplier and the layout together.
        const qint64 idLayout = seed->layout({.descricao = QStringLiteral("USUARIO"), .formato = c.formato, .campos = campos});
        const qint64 doFornecedor = seed->fornecedor({.layout = idLayout});
        seed->produto({.fornecedor = doFornecedor, .codigoFornecedor = C("A100")});
        const qint64 id = seed->importacao({.fornecedor = doFornecedor, .layout = idLayout, .status = C("P")});
        const QString caminho = bytes(c.nome, c.conteudo);

        auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        l->DadosImportacao = {.empresa = 1, .fornecedor = double(doFornecedor), .id_layout_arquivo_exp_rec = double(idLayout),
                              .id_importacao_produto = double(id), .documento = 4512, .serie = 1,
                              .origem = QString(), .id_entidade = double(doFornecedor)};
        Detalhe& detalhe = *l->F_OrdemRecebimentoImportarProdutoDetalhe;
        // The header carries the same supplier, layout and document as the list, and is filled in
        // before montaCabecalhoArquivo() builds from it.
        detalhe.DadosArquivoHeader = {.empresa = 1, .fornecedor = double(doFornecedor),
                                      .id_layout_arquivo_exp_rec = double(idLayout), .documento = 4512, .serie = 1};
        detalhe.montaCabecalhoArquivo();
        l->B_LocalizaClick();
        // Queued before Altera1Click(), which opens the dialog: the work inside runs while that
        // call is waiting. The captured references stay valid because the call returns within this
        // pass of the loop.
        modal.enqueue([&](QDialog& dialogo) {
            auto* d = dynamic_cast<Detalhe*>(&dialogo);
            // In a lambda this leaves the lambda alone, so the rest of the test still runs and the
            // checks after the dialog report the missing import too.
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->memoJSON->isVisible());
            EXPECT_TRUE(d->memoJSON->toPlainText().contains(C("\"FILIAL_SERIE_NUMERO_VOLUME\"")));
            d->edtCaminhoArquivo->setText(caminho);
            // The answer has to be registered before the click, because the question is asked
            // during it. The check after the click then makes sure that no other message appeared.
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d->btnAdicionaArquivo->click();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(d->Q_ItensImportados.recordCount(), 2);
            EXPECT_EQ(d->lblStatusImportacao->text(), kConcluida);
        });
        l->Altera1Click();
        EXPECT_EQ(arquivos(id), "1");
        // Reads the result from the database and not from the screen: two items, in the order of
        // the file, with the prefix of the file that was chosen.
        EXPECT_EQ(coluna(id, "left(numero_caixa, 2)"), c.formato == u'F' ? "FX|FX" : "JS|JS");
    }
}

TEST_F(LeituraFixaJsonTest, AJsonFileSentWhileItIsParsedStoresTheTextTheParseRead)
{
    // A file without a byte-order mark sends its text while it is parsed, made from its bytes read apart in pieces
    // (of 16 bytes here, which cut lines and line ends anywhere): every kind of line end, blank lines, a line of many
    // pieces and a last line without its end, stored as a file with the mark (whose text is made once the parse is
    // done) stores it, each line followed by CR and LF.
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}});
    // The first piece ends between a CR and its LF.
    const QString texto = C("[              \r\n{\"NUMERO_CAIXA\": \"%1\",\r\n \"SEXO\": \"M\"},\r{\"NUMERO_CAIXA\": \"%2\", \"SEXO\": \"F\"}\n,"
                            "\r\n\r\n\r{\"NUMERO_CAIXA\":   \"%3\",      \"SEXO\":                         \"ç\"}]");
    // Without the mark the text is sent during the parse, with it afterwards. Both ways must store
    // the same text, so the expected value is built the same way for the two.
    for (const bool marca : {false, true}) {
        SCOPED_TRACE(marca);
        const QString a = caixa(), b = caixa(), c = caixa();
        const QString esse = texto.arg(a, b, c);
        QString guardado = esse;
        // The order counts. CR LF becomes LF first, then a lone CR, and only then does each LF
        // become CR LF. Replacing the lone CR first would turn one CR LF into two line ends and
        // add blank lines.
        guardado.replace(C("\r\n"), C("\n")).replace(u'\r', u'\n').replace(C("\n"), C("\r\n"));
        const qint64 id = importacao();
        const Resultado r =
            le(bytes(C("caixas.json"), (marca ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + esse.toUtf8()), id, idLayout, u'J');
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(coluna(id, "numero_caixa || sexo"), (a + C("M|") + b + C("F|") + c + C("ç")).toStdString());
        EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                         + std::to_string(id)),
                  (guardado + C("\r\n")).toStdString());
    }
}

TEST_F(LeituraFixaJsonTest, AWorkstationWritingADecimalCommaStoresAndShowsWhatAnyOtherDoes)
{
    // The application takes the C library's locale from the workstation: a Brazilian one writes numbers with a
    // comma. What a JSON file's numbers store, and what a refused one shows in the list, must not follow it.
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")},
                                          {C("PESO"), C("9999.99")}, {C("PESO_BRUTO"), C("999,99")},
                                          {C("CODIGO_SIF"), C("XXXXXX")}});
    // Copied into a string at once, because the pointer setlocale returns may no longer hold this
    // name after the next call.
    const std::string antes = setlocale(LC_ALL, nullptr);
    // Restores the locale on any way out, including the skip below, which returns from the middle
    // of the loop. The locale belongs to the whole process, so the tests that follow would
    // otherwise run with it.
    struct Volta {
        std::string locale;
        ~Volta() { setlocale(LC_ALL, locale.c_str()); }
    } volta{antes};
    for (const char* local : {"C", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(local);
        // setlocale returns null when the machine lacks the locale. C always exists and comes
        // first, so that pass is checked even where the second is skipped.
        if (!setlocale(LC_ALL, local))
            GTEST_SKIP() << "no " << local << " locale on this machine";
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where status <> 'C'"), {});
        // A box written as a number with a fraction keeps its point; weights keep their values.
        const QString numero = caixa().mid(1) + C(".0");
        const qint64 id = importacao();
        // The box marker has no quotes, so the box arrives as a JSON number. The other fields take
        // 2.50, 1.5e1 and 2.50, one for each kind of mask.
        const Resultado r = le(json(C("[{\"a\": %1, \"b\": \"A100\", \"c\": 2.50, \"d\": 1.5e1, \"e\": 2.50}]")
                                        .arg(numero)),
                               id, idLayout, u'J');
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        // The box keeps its ".0". 2.50 under 9999.99 is 2.5, and 1.5e1 is 15, which 999,99 reads
        // in hundredths as 0.15. The number in the text field is stored as 2,5 under both locales.
        EXPECT_EQ(coluna(id, "numero_caixa || ' ' || peso_liquido || ' ' || peso_bruto || ' ' || codigo_sif"),
                  numero.toStdString() + " 2.5 0.15 2,5");
        // A weight past its mask: the row shows the number as any workstation reads it.
        const qint64 recusada = importacao();
        // 12345.50 has five digits before the point and the mask 9999.99 has room for four. The
        // list must show 12345.5 with a point even while the C library writes commas.
        const Resultado p = le(json(C("[{\"a\": \"%1\", \"b\": \"A100\", \"c\": 12345.50, \"d\": 1, \"e\": \"x\"}]")
                                        .arg(caixa())),
                               recusada, idLayout, u'J');
        EXPECT_EQ(p.linhas, QStringList{C("1|PESO|12345.5|O valor do campo PESO passa do maior número que a sua máscara "
                                          "(9999.99) comporta.")});
        EXPECT_EQ(arquivos(recusada), "0");
    }
}
