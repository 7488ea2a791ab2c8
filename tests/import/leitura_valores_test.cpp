// Every value of a user-layout file is checked against the item column it goes into while the file is read:
// what the column cannot take is an inconsistency of its own line (or object) and field, and nothing is
// stored. JSON numbers keep the digits written; cuts never split a character.
#include "LeituraUsuarioFixture.h"

namespace {

// A literal's bytes, NULs included.
template <size_t N>
QByteArray B(const char (&s)[N])
{
    // N counts the NUL that ends the literal, hence the one less. The length has to be given,
    // because a QByteArray built from the pointer alone would stop at the first NUL:
    // B("%1;M\0\r\n") keeps all seven bytes.
    return QByteArray(s, qsizetype(N - 1));
}

// The single message shown when a reading lists inconsistencies. The faults themselves are in the
// rows of the list, so the tests check both.
const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo.\rProcessamento Cancelado !");

}  // namespace

// The tests share one course: create a layout and an import, write a file with new boxes, read it,
// then check the messages, the inconsistency rows and what reached the item columns. An import
// that was refused is also checked for having no file.
class LeituraValoresTest : public LeituraUsuarioTest {
protected:
    // A file of a case's format ('P' semicolons, 'F' fixed width, 'J' JSON), named `nome` with ".json" or ".txt"
    // by its format, read into the import by the layout.
    Resultado leNoFormato(QChar formato, const QString& nome, const QByteArray& texto, qint64 id, qint64 idLayout)
    {
        // The name matters to the test of repeated boxes, whose expected message quotes it.
        const QString arquivo = nome + (formato == u'J' ? QStringLiteral(".json") : QStringLiteral(".txt"));
        // 'P' is the layout's code for semicolons, but the reader takes the separator character
        // itself. 'F' and 'J' serve as both and pass unchanged.
        return le(escreve(arquivo, texto), id, idLayout, formato == u'P' ? QChar(u';') : formato);
    }
};

// Each case needs exactly its own rows, in order: a fault that goes unlisted fails as surely as
// one listed twice or under another line or field.
TEST_F(LeituraValoresTest, AValueItsColumnCannotTakeIsAnInconsistencyOfItsLineAndField)
{
    struct Caso {
        const char* nome;
        QChar formato;  // 'P' semicolons, 'F' fixed width, 'J' JSON
        Campos campos;
        QByteArray arquivo;  // %1 and %2: two box numbers
        QStringList linhas;  // the rows expected, "LINHA|POSICAO|CONTEUDO|ERRO"
    };
    // Under the mask with a point, a weight is read as written. A mask with a comma instead reads
    // hundredths, as the DATA_VALIDADE case below shows: 1234 becomes 12.34 and 1e3 becomes 10.
    const Campos caixaSexo{{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}};
    const Campos caixaPeso{{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("PESO"), C("9999.99")}};
    // 71 letters, one more than the 70 characters the JSON case's message allows. The delimited
    // case uses 61 against a limit of 60.
    const QByteArray longa70 = QByteArray(71, 'C');
    // Semicolon and fixed-width rows count lines from 0, JSON rows count objects from 1. A row
    // cuts the field name to ten characters and the content to thirty, and writes a NUL as \0. A
    // date already read by its mask is shown in its converted form, so 25/02/2022 in a numeric
    // column appears as 2022-02-25T00:00:00.000Z. In the last case the line whose box holds a NUL
    // also has its weight reported as not informed, although the file gives 2.
    const Caso casos[] = {
        {"a date mask without the year on a date column", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("DATA_PRODUCAO"), C("DD/MM")}}, "%1;25/02/2022\r\n%2;15/03\r\n",
         {C("1|DATA_PRODU|15/03|O valor do campo DATA_PRODUCAO não é uma data válida.")}},
        {"a number beyond any numeric, delimited", u'P', caixaPeso, "%1;1e999999\r\n",
         {C("0|PESO|1e999999|O valor do campo PESO excede o limite de um número.")}},
        {"a number beyond any numeric, JSON", u'J', caixaPeso, "[{\"c\": \"%1\", \"p\": 1e-20000}]",
         {C("1|PESO|1e-20000|O valor do campo PESO excede o limite de um número.")}},
        {"a weight that is no number", u'P', caixaPeso, "%1;1.5\r\n%2;12a.5\r\n",
         {C("1|PESO|12a.5|O valor do campo PESO não é um número válido.")}},
        {"a text into a numeric column", u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SERIE_DOCUMENTO"), C("XXX")}},
         "%1;A1\r\n", {C("0|SERIE_DOCU|A1|O valor do campo SERIE_DOCUMENTO não é um número válido.")}},
        {"a date into a numeric column, shown as the date its mask read", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("QTDE_PC_CX"), C("DD/MM/YYYY")}}, "%1;25/02/2022\r\n",
         {C("0|QTDE_PC_CX|2022-02-25T00:00:00.000Z|O valor do campo QTDE_PC_CX não é um número válido.")}},
        {"a date into a numeric column, JSON", u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("QTDE_PC_CX"), C("DD/MM/YYYY")}},
         "[{\"c\": \"%1\", \"q\": \"31/12/1999\"}]",
         {C("1|QTDE_PC_CX|1999-12-31T00:00:00.000Z|O valor do campo QTDE_PC_CX não é um número válido.")}},
        {"a date into a numeric column, fixed width", u'F', {{C("NUMERO_CAIXA"), C("XXXX")}, {C("QTDE_PC_CX"), C("DDMMYYYY")}},
         "AB1201032024\r\n", {C("0|QTDE_PC_CX|2024-03-01T00:00:00.000Z|O valor do campo QTDE_PC_CX não é um número válido.")}},
        {"hundredths into a date column, shown as the number read", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("DATA_VALIDADE"), C("99999,99")}}, "%1;1234\r\n%2;1e3\r\n",
         {C("0|DATA_VALID|12.34|O valor do campo DATA_VALIDADE não é uma data válida."),
          C("1|DATA_VALID|10|O valor do campo DATA_VALIDADE não é uma data válida.")}},
        {"a text date with a year of two digits, which would be read as the year 24", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("DATA_VALIDADE"), C("XXXXXXXX")}}, "%1;15/03/2024\r\n%2;15/03/24\r\n",
         {C("1|DATA_VALID|15/03/24|O valor do campo DATA_VALIDADE não é uma data válida.")}},
        {"a date of zeros under a text mask is a date not informed, not an invalid one", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("DATA_PRODUCAO"), C("99999999")}}, "%1;00000000\r\n",
         {C("0|Data Produ|00000000|Data Produção não informado")}},
        {"a number into a text column, longer than it", u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("BANDA"), C("9.9")}},
         "%1;1e80\r\n", {C("0|BANDA|1e80|O valor do campo BANDA excede 70 caracteres.")}},
        {"a NUL in a text field", u'P', caixaSexo, B("%1;M\0\r\n"),
         {C("0|SEXO|M\\0|O campo SEXO contém o caractere nulo (NUL).")}},
        {"a NUL in the box of the second object", u'J', caixaSexo,
         "[{\"c\": \"%1\", \"s\": \"M\"}, {\"c\": \"X\\u0000Y\", \"s\": \"F\"}]",
         {C("2|NUMERO_CAI|X\\0Y|O campo NUMERO_CAIXA contém o caractere nulo (NUL).")}},
        {"a NUL in the box of the second fixed line", u'F', {{C("NUMERO_CAIXA"), C("XXXX")}, {C("SEXO"), C("X")}},
         B("AB12M\r\nA\0B3F\r\n"), {C("1|NUMERO_CAI|A\\0B3|O campo NUMERO_CAIXA contém o caractere nulo (NUL).")}},
        {"a JSON box longer than its column", u'J', caixaSexo, "[{\"c\": \"" + longa70 + "\", \"s\": \"M\"}]",
         {C("1|NUMERO_CAI|") + QString(30, u'C') + C("|O número da caixa do campo NUMERO_CAIXA excede 70 caracteres.")}},
        {"a delimited box longer than its column", u'P', caixaSexo, "%1;M\r\n" + QByteArray(61, 'C') + ";M\r\n",
         {C("1|NUMERO_CAI|") + QString(30, u'C') + C("|O número da caixa do campo NUMERO_CAIXA excede 60 caracteres.")}},
        {"a NUL in a field the layout drops", u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("BRANCOS"), C("X")}, {C("SEXO"), C("X")}},
         B("%1;X\0Y;M\r\n"), {C("0|BRANCOS|X\\0|O campo BRANCOS contém o caractere nulo (NUL).")}},
        {"a NUL after the last field", u'P', caixaSexo, B("%1;M\t\0\r\n"),
         {C("0|Linha|%1;M\t\\0|A linha contém o caractere nulo (NUL).")}},
        {"a NUL in a fixed number", u'F', {{C("NUMERO_CAIXA"), C("XXXX")}, {C("PESO"), C("99,9")}},
         B("AB121\0,5\r\n"), {C("0|PESO|1\\0,5|O campo PESO contém o caractere nulo (NUL).")}},
        {"every fault of a file, in line order", u'P', caixaPeso, B("%1;1x\r\nA\0;2\r\n"),
         {C("0|PESO|1x|O valor do campo PESO não é um número válido."),
          C("1|NUMERO_CAI|A\\0|O campo NUMERO_CAIXA contém o caractere nulo (NUL)."),
          C("1|Peso Líqui||Peso Líquido não informado")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.formato, c.campos);
        const qint64 id = importacao();
        // Each case takes its own boxes, because a box imported before is refused for that reason
        // and would add a row of its own.
        const QString um = caixa(), dois = caixa();
        QByteArray texto = c.arquivo;
        texto.replace("%1", um.toUtf8());
        texto.replace("%2", dois.toUtf8());
        QStringList esperadas = c.linhas;
        // The row for a NUL after the last field quotes the whole line, box included, so its
        // marker has to be filled in as the file's was.
        esperadas.replaceInStrings(C("%1"), um);
        const QString caminho = escreve(c.formato == u'J' ? C("valores.json") : C("valores.txt"), texto);
        const Resultado r = le(caminho, id, idLayout, c.formato == u'P' ? QChar(u';') : c.formato);
        EXPECT_EQ(r.mensagens, QStringList{kInconsistencias}) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(r.linhas, esperadas) << r.linhas.join(u'\n').toStdString();
        // A refused import is left with status "D" and no file, even when just one of its lines
        // was at fault.
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
    }
}

TEST_F(LeituraValoresTest, JsonNumbersAreStoredAsWritten)
{
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")},
                                          {C("SEXO"), C("X")},
                                          {C("DIA"), C("X")},
                                          {C("PESO"), C("99999999999999999999.999")},
                                          {C("PESO_BRUTO"), C("9999999999999999999999,99")}});
    // The box has to be a bare JSON number here, so the first character of the generated one is
    // left out.
    const QString n = caixa().mid(1);
    // The two boxes differ in their last digit alone, after more than twenty others. A double
    // keeps about seventeen digits, so passing through one would make them the same box.
    const QString a = C("123456789012345678901") + n + u'4', b = C("123456789012345678901") + n + u'5';
    const qint64 id = importacao();
    // An exponent is written out (1.5e3 gives 1500) and a final zero is dropped (2.50 gives 2,5).
    // Negative zero becomes 0. Numbers in the text column use a comma. The mask with a comma takes
    // hundredths, so the 24 digits of the second object give 22 before the point and two after it.
    const QString texto = C("[{\"c\": %1, \"s\": 1.5e3, \"d\": 2.50, \"p\": 12345678901234567890.125, \"b\": 1234},"
                            " {\"c\": %2, \"s\": -0.0, \"d\": 1E-3, \"p\": 7, \"b\": 123456789012345678901234}]")
                              .arg(a, b);
    const Resultado r = le(escreve(C("numeros.json"), texto.toUtf8()), id, idLayout, u'J');
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // concat_ws skips nulls, so a column left empty would show as a missing value and fail the
    // comparison.
    EXPECT_EQ(coluna(id, "concat_ws(' ', numero_caixa, sexo, dia, peso_liquido, peso_bruto)"),
              (a + C(" 1500 2,5 12345678901234567890.125 12.34|") + b + C(" 0 0,001 7 1234567890123456789012.34")).toStdString());
}

TEST_F(LeituraValoresTest, TextsIntoDateColumnsAndCutsByCharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    {
        SCOPED_TRACE("delimited: a text date, a cut at 60 after 59 letters");
        const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DATA_VALIDADE"), C("XXXXXXXXXX")},
                                              {C("SEXO"), C("X")}});
        const QString a = caixa(), b = caixa();
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("datas.txt"), {a + C(";15/03/2024;") + QString(59, u'a') + emoji + C("b"),
                                                        b + C(";2024-03-16 10:30;") + QString(60, u'a') + emoji}),
                               id, idLayout);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        // The hour is printed to show that it is not kept: the second line says 10:30 and its
        // column holds midnight.
        EXPECT_EQ(coluna(id, "concat_ws(' ', to_char(data_validade, 'DD/MM/YYYY HH24:MI'), sexo)"),
                  (C("15/03/2024 00:00 ") + QString(59, u'a') + emoji + C("|16/03/2024 00:00 ") + QString(60, u'a'))
                      .toStdString());
    }
    {
        // The same cut at the JSON width: 69 letters and the pair make 70 characters, and the two
        // letters after them go.
        SCOPED_TRACE("JSON: a cut at 70 after 69 letters");
        const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
        const qint64 id = importacao();
        const Resultado r = le(escreve(C("corte.json"), C("[{\"c\": \"%1\", \"s\": \"%2\"}]")
                                                            .arg(caixa(), QString(69, u'z') + emoji + C("zz"))
                                                            .toUtf8()),
                               id, idLayout, u'J');
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(coluna(id, "sexo"), (QString(69, u'z') + emoji).toStdString());
    }
}

TEST_F(LeituraValoresTest, AJsonFileChangedBeforeItsStoringIsRefused)
{
    // The file's text is read again for the storing: one that is no longer the text read stores nothing,
    // however it changed (shorter, the same size, longer, no longer UTF-8), in one piece or in many.
    class Altera : public ProgressoTeste {
    public:
        QString caminho;
        QByteArray depois;
        // Rewrites the file from inside the reader's own progress call. The status text it waits
        // for comes after the first reading and before the storing, the only moment at which a
        // change can slip between the two.
        void MostraStatus(const QString& texto) override
        {
            ProgressoTeste::MostraStatus(texto);
            if (texto == QStringLiteral("Importando Arquivo...")) {
                // Leaving this block closes the file and so writes its buffer out, before the
                // reader goes on and opens it again.
                QFile f(caminho);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(depois);
            }
        }
    };
    const qint64 idLayout = layout(u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
    // Each entry makes the later text from the first. The extra line break leaves the JSON values
    // as they were and is still refused, so it is the text that is compared, not its meaning.
    // Changing M to F keeps the size, so a check of the length alone would miss it.
    const struct {
        const char* nome;
        std::function<QByteArray(const QByteArray&)> altera;
    } casos[] = {
        {"emptied to a list", [](const QByteArray&) { return QByteArray("[]"); }},
        {"one value changed", [](QByteArray b) { return b.replace("\"M\"", "\"F\""); }},
        {"a line more", [](const QByteArray& b) { return b + "\n"; }},
        {"no longer UTF-8", [](QByteArray b) { return b.replace("\"M\"", "\"\xFF\""); }},
    };
    // Pieces of 8 bytes split this short file many times, so a change has to be noticed across the
    // joins of the pieces as well as in a single one.
    for (const auto& c : casos)
        for (const qsizetype parte : {qsizetype(8), kTamanhoParteArquivo}) {
            SCOPED_TRACE(std::string(c.nome) + ", pieces of " + std::to_string(parte));
            const qint64 id = importacao();
            Altera progresso;
            const QByteArray antes = C("[{\"c\": \"%1\",\n  \"s\": \"M\"}]\n").arg(caixa()).toUtf8();
            progresso.caminho = escreve(C("altera.json"), antes);
            // Prepared before the reading starts, since the progress call has only to write it.
            progresso.depois = c.altera(antes);
            ListaInconsistencia lista;
            CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
            // The message list goes on growing over the passes, so only what comes after this
            // count belongs to the current one.
            const int anteriores = int(messages.messages().size());
            LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
            // The piece size has to be set before the import call, which reads the file with it.
            leitor.TamanhoParte = parte;
            leitor.ImportaArquivoJSON(progresso.caminho, int(idLayout));
            EXPECT_EQ(messages.messages().mid(anteriores),
                      QStringList{C("O arquivo foi alterado durante a leitura. Nada foi gravado.\rProcessamento Cancelado !")});
            EXPECT_EQ(arquivos(id), "0");
            // The constant gives one value for each stored item, so an empty result means no rows
            // at all, whatever their columns hold.
            EXPECT_EQ(coluna(id, "1"), "");
            // A refusal has to close its transaction too, or the next pass would start inside it.
            EXPECT_FALSE(banco().inTransaction());
        }
}

TEST_F(LeituraValoresTest, NumbersAndDatesGoWholeIntoTheirColumns)
{
    // Only a text is cut to the reader's width; a number keeps every digit written (the fixed reader's too),
    // a text date is read by its own form.
    struct Caso {
        const char* nome;
        QChar formato;
        Campos campos;
        QByteArray arquivo;  // %1 and %2: two box numbers
        std::string expressao;
        std::string esperado;
    };
    // Longer than the readers' widths (60, and 70 for JSON), and within the most digits a mask of the layout table
    // holds (57 before its point and two after it, 60 characters).
    const QString mascara57 = QString(57, u'9') + C(".99");
    // 56 ones and "2.125" make 61 characters, one past the delimited width of 60. The number still
    // fits its mask, which has 57 digits before the point, and its third decimal is kept although
    // the mask shows two.
    const QByteArray digitos61 = QByteArray(56, '1') + "2.125";
    // 56 threes, "4." and fourteen decimals make 72 characters, two past the JSON width of 70. The
    // final 6 would be lost by a cut or by a double.
    const QByteArray digitos72 = QByteArray(56, '3') + "4." + QByteArray(13, '5') + '6';
    // The fixed reader takes 1230 as hundredths, giving 12.3, but a value written with its comma,
    // 12,30, as it stands. Among the dates 5/1/2001 is 5 January, and a time of day is dropped.
    // The letters before %1 and %2 make further boxes out of the two generated ones.
    const Caso casos[] = {
        {"a fixed number past a double's digits, into a text and a numeric column", u'F',
         {{C("NUMERO_CAIXA"), C("XXXXXXX")}, {C("BANDA"), C("99999999999999999999999,99")},
          {C("PESO"), C("99999999999999999999999,99")}},
         "%1" "1234567890123456789012345" "1234567890123456789012345\r\n%2" "0000000000000000000001230" "-000000000000000000012,30\r\n",
         "concat_ws(' ', banda, peso_liquido)", "12345678901234567890123.45 12345678901234567890123.45|12.3 -12.3"},
        {"a delimited number longer than the width, into a numeric and a text column", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("PESO"), mascara57}, {C("BANDA"), mascara57}},
         "%1;" + digitos61 + ";" + digitos61 + "\r\n", "concat_ws(' ', peso_liquido, banda)",
         std::string(digitos61.constData()) + ' ' + digitos61.constData()},
        {"a JSON number written as a text longer than the width", u'J',
         {{C("NUMERO_CAIXA"), C("X")}, {C("PESO"), mascara57}},
         "[{\"c\": \"%1\", \"p\": \"" + digitos72 + "\"}]", "peso_liquido", digitos72.constData()},
        {"text dates in every form a date column takes", u'P',
         {{C("NUMERO_CAIXA"), C("X")}, {C("DATA_VALIDADE"), C("XXXXXXXXXX")}},
         "%1;2001-12-05\r\n%2;20240315\r\nA%1;2024-03-16T10:30:00\r\nA%2;5/1/2001 10:00\r\nB%1;20110312\r\n",
         "to_char(data_validade, 'YYYY-MM-DD HH24:MI')",
         "2001-12-05 00:00|2024-03-15 00:00|2024-03-16 00:00|2001-01-05 00:00|2011-03-12 00:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.formato, c.campos);
        const qint64 id = importacao();
        QByteArray texto = c.arquivo;
        texto.replace("%1", caixa().toUtf8());
        texto.replace("%2", caixa().toUtf8());
        const Resultado r = leNoFormato(c.formato, C("inteiros"), texto, id, idLayout);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(coluna(id, c.expressao), c.esperado);
    }
}

// The refusal comes from the database while the rows are being stored, after the reader's own
// checks have passed, so it is shown as a message and not as a row of the list.
TEST_F(LeituraValoresTest, ARowARuleOfTheServerRefusesIsNamedByItsLineOrObject)
{
    // Four boxes stored two at a time; the server refuses the third, the first of the second chunk.
    seed->execAsSuperuser(C("create or replace function recusa_sexo_teste() returns trigger language plpgsql as $$ begin "
                            "if new.sexo = 'Z' then raise exception 'sexo recusado pelo servidor'; end if; return new; end $$"));
    // It runs before each insert into the item table and raises an error for the value Z alone, so
    // the other boxes are accepted.
    seed->execAsSuperuser(C("create trigger recusa_sexo before insert on zorla_ven.importacao_produto_item for each row "
                            "execute function recusa_sexo_teste()"));
    const Campos campos{{C("NUMERO_CAIXA"), C("XXXXXXX")}, {C("SEXO"), C("X")}};
    for (const QChar formato : {QChar(u';'), QChar(u','), QChar(u'F'), QChar(u'J')}) {
        SCOPED_TRACE(QString(formato).toStdString());
        // The layout has codes of its own for the delimited formats, 'P' for semicolons and 'T'
        // for commas. The reader below is given the character.
        const qint64 idLayout = layout(formato == u';' ? u'P' : formato == u',' ? u'T' : formato, campos);
        const qint64 id = importacao();
        const QString sexos = C("MFZM");
        QStringList linhas;
        for (const QChar s : sexos)
            linhas << (formato == u'J' ? C("{\"c\": \"%1\", \"s\": \"%2\"}").arg(caixa(), s)
                       : formato == u'F' ? caixa() + s
                                         : caixa() + formato + s);
        const QString caminho = formato == u'J' ? escreve(C("recusa.json"), (u'[' + linhas.join(u',') + u']').toUtf8())
                                                : arquivo(C("recusa.txt"), linhas);
        const Resultado r = le(caminho, id, idLayout, formato, 2);
        // An ASSERT, because the next line takes the first message and must not run on an empty
        // list.
        ASSERT_EQ(r.mensagens.size(), 1);
        const QString& m = r.mensagens[0];
        // Only the beginning, the server's words and the end are compared, since the database may
        // add context of its own between them.
        EXPECT_TRUE(m.startsWith(C("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
        EXPECT_TRUE(m.contains(C("sexo recusado pelo servidor"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith((formato == u'J' ? C("\rObjeto 3") : C("\rLinha 2")) + C("\rProcessamento Cancelado !")))
            << m.toStdString();
        EXPECT_EQ(status(id), "D");
        // The first chunk had already been accepted when the third box failed, so this shows that
        // it was undone as well.
        EXPECT_EQ(arquivos(id), "0");
    }
    // The trigger belongs to the table and not to an import, so it would go on refusing each Z
    // inserted later.
    seed->execAsSuperuser(C("drop trigger recusa_sexo on zorla_ven.importacao_produto_item"));
}

TEST_F(LeituraValoresTest, HundredthsOfANumberWithoutItsPointAreStoredExactlyUnderEitherSeparator)
{
    // A mask without "." reads the number with the workstation's separator, times 0.01; what is stored is
    // that value exactly, into a numeric column and a text one, however its digits are written.
    const Campos campos{{C("NUMERO_CAIXA"), C("X")}, {C("PESO_BRUTO"), C("999999999999999999,99")},
                        {C("BANDA"), C("999999999999999999,99")}};
    // "#" marks the place of the decimal separator and is replaced in each pass, so the same
    // values serve for the comma and for the point.
    const char* valores[] = {"1234", "0", "00000", "007", "100", "1200", "5", "12#5", "#5", "5#", "0012#3400",
                             " 42 ", "12345678901234567890", "1e3", "-5", "#05", "000#000"};
    // A separator in the value does not switch the hundredths off: 12,5 gives 0.125 and ,05 gives
    // 0.0005. Leading and final zeros go, so 0012,3400 gives 0.1234. The result has a point in
    // both passes, and each value appears twice because both columns receive it.
    const QString esperado = C("12.34 12.34|0 0|0 0|0.07 0.07|1 1|12 12|0.05 0.05|0.125 0.125|0.005 0.005|0.05 0.05|"
                               "0.1234 0.1234|0.42 0.42|123456789012345678.9 123456789012345678.9|10 10|-0.05 -0.05|"
                               "0.0005 0.0005|0 0");
    for (const QChar separador : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(QString(separador).toStdString());
        fmt::FormatSettings s;
        s.decimalSeparator = separador;
        s.thousandSeparator = separador == u',' ? QChar(u'.') : QChar(u',');
        // Holds for the rest of this pass, so it has to come before the reading. Both separators
        // are set together to keep them different: with the point as decimal, the comma becomes
        // the thousands mark.
        fmt::ScopedFormatSettings escopo(s);
        const qint64 idLayout = layout(u'P', campos);
        const qint64 id = importacao();
        QByteArray texto;
        for (const char* v : valores) {
            const QByteArray valor = QByteArray(v).replace('#', char(separador.unicode()));
            texto += caixa().toUtf8() + ';' + valor + ';' + valor + "\r\n";
        }
        const Resultado r = le(escreve(C("centesimos.txt"), texto), id, idLayout);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(QString::fromStdString(coluna(id, "concat_ws(' ', peso_bruto, banda)")), esperado);
    }
    // Hundreds of digits are far past the mask: each refused at its line, as the file writes it (the list cuts it to
    // 30 characters); past a double's range the reading stops at the value.
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("PESO_BRUTO"), C("99999,99")}});
    const qint64 id = importacao();
    // These have 300 and 302 digits, still within a double's range of about 1.8e308, so they can
    // be read as numbers and are refused by the mask's limit, each at its own line.
    const QByteArray d300 = "7" + QByteArray(298, '0') + "1", d301 = "9" + QByteArray(299, '0') + "25";
    const QByteArray texto = caixa().toUtf8() + ';' + d300 + "\r\n" + caixa().toUtf8() + ';' + d301 + "\r\n";
    const Resultado r = le(escreve(C("longos.txt"), texto), id, idLayout);
    EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
    const QString passa = C("|O valor do campo PESO_BRUTO passa do maior número que a sua máscara (99999,99) comporta.");
    EXPECT_EQ(r.linhas, (QStringList{C("0|PESO_BRUTO|") + QString::fromLatin1(d300.left(30)) + passa,
                                     C("1|PESO_BRUTO|") + QString::fromLatin1(d301.left(30)) + passa}));
    EXPECT_EQ(coluna(id, "peso_bruto"), "");
    const qint64 idLonge = importacao();
    const QString d321 = C("1") + QString(320, u'0');
    const Resultado longe = le(escreve(C("longe.txt"), caixa().toUtf8() + ';' + d321.toUtf8() + "\r\n"), idLonge, idLayout);
    EXPECT_TRUE(longe.linhas.isEmpty()) << longe.linhas.join(u'\n').toStdString();
    EXPECT_EQ(longe.mensagens, QStringList{C("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: '") + d321
                                           + C("' não é um número válido\rLinha 0, campo PESO_BRUTO\r") + C("Processamento Cancelado !")});
    EXPECT_EQ(coluna(idLonge, "1"), "");
}

// A box the file pads with blanks is stored as the file writes it and checked by its number: read again, in the
// same padding, it is found as already imported and the second file stores nothing.
TEST_F(LeituraValoresTest, ABoxPaddedWithBlanksIsRefusedWhenItsFileIsReadAgain)
{
    struct Caso {
        const char* nome;
        QChar formato;  // 'P' semicolons, 'F' fixed width, 'J' JSON
        Campos campos;
        QByteArray arquivo;  // %1: the box number
    };
    // The fixed line pads its box with three blanks to fill a field of ten. The second case ends
    // its box with the byte 0x0b, a vertical tab, so trimming plain spaces alone would not find
    // the number.
    const Caso casos[] = {
        {"semicolons, blanks on both sides", u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}}, " %1 ;M\r\n"},
        {"semicolons, a trailing tab", u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}}, "%1\x0b;M\r\n"},
        {"fixed width, the box shorter than its field", u'F',
         {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}}, "%1   M\r\n"},
        {"JSON, blanks in the string", u'J', {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}},
         "[{\"c\": \"  %1\", \"s\": \"M\"}]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.formato, c.campos);
        const QString numero = caixa();
        QByteArray texto = c.arquivo;
        texto.replace("%1", numero.toUtf8());
        const qint64 primeira = importacao();
        const Resultado r1 = leNoFormato(c.formato, C("caixas"), texto, primeira, idLayout);
        ASSERT_TRUE(r1.mensagens.isEmpty()) << r1.mensagens.join(u'\n').toStdString();
        // The column keeps the padding, so the query strips the same three characters before
        // comparing. Without this first import in place, the refusal below would prove nothing.
        ASSERT_EQ(coluna(primeira, "btrim(numero_caixa, E' \\t\\x0b')"), numero.toStdString());

        // A new import given the same bytes under the same file name, so the only thing that can
        // refuse it is the box stored by the first.
        const qint64 segunda = importacao();
        const Resultado r2 = leNoFormato(c.formato, C("caixas"), texto, segunda, idLayout);
        const QString nome = c.formato == u'J' ? C("caixas.json") : C("caixas.txt");
        EXPECT_EQ(r2.mensagens, QStringList{kInconsistencias}) << r2.mensagens.join(u'\n').toStdString();
        ASSERT_EQ(r2.linhas.size(), 1) << r2.linhas.join(u'\n').toStdString();
        // The row shows the number without its padding and names the file of the first import.
        // Both markers are filled in one call, which puts the number in each place that has %1.
        EXPECT_TRUE(r2.linhas[0].endsWith(C("|%1|A Caixa número (%1) já foi importada no arquivo (%2)").arg(numero, nome)))
            << r2.linhas[0].toStdString();
        // The repeated box was the file's only line, and the file itself is not registered either.
        EXPECT_EQ(arquivos(segunda), "0");
        EXPECT_EQ(status(segunda), "D");
    }
}
