// The values of the user layouts: the delimited fields, the date reader (against the server's to_date where
// the two agree), the conversions by kind, and the field list on the real server.
#include "ImportFixture.h"

#include "import/layouts/CamposLayout.h"
#include "import/readers/ValorCampo.h"
#include "platform/db/Database.h"
#include "platform/format/ConversionError.h"
#include "platform/format/FormatSettings.h"

#include <QRandomGenerator>

#include <thread>

using namespace zorla;

// Fields are numbered from 1. A number below that is read as 1 and one past the end gives the last
// field, so no number in the table is an error. A line without the delimiter is a single field,
// returned whole even when field 4 is asked for.
TEST(RetornaCampoDelimitado, AnEmptyFieldIsAnEmptyText)
{
    // The empty field between two delimiters used to come back as the delimiter itself.
    struct Caso {
        const char* linha;
        int n;
        const char* campo;
    };
    // A closing delimiter opens one more field, an empty one: "A;B;" has three, so 3 and 5 both
    // give the empty text after the last semicolon and not "B". In "A;;C" the same 5 gives "C",
    // since that line ends with a filled field.
    const Caso casos[] = {
        {"A;;C", 0, "A"}, {"A;;C", 1, "A"}, {"A;;C", 2, ""}, {"A;;C", 3, "C"}, {"A;;C", 5, "C"},
        {"A;B;", 0, "A"}, {"A;B;", 1, "A"}, {"A;B;", 2, "B"}, {"A;B;", 3, ""}, {"A;B;", 5, ""},
        {";X", 1, ""},    {"", 1, ""},      {"SEM", 4, "SEM"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RetornaCampoDelimitado(c.n, QString::fromUtf8(c.linha), QStringLiteral(";")),
                  QString::fromUtf8(c.campo))
            << c.linha << " n=" << c.n;
}

// The result is a distance from the previous delimiter, not an index into the whole text. In
// "AB;C;DEF;" the three answers are 3, 2 and 4, and only their sum, 9, is the place of the third
// semicolon in the text.
TEST(PosicaoDelimitador, CountsWithinTheTextAfterThePreviousOne)
{
    EXPECT_EQ(PosicaoDelimitador(1, u"AB;C;DEF;", u';'), 3);
    EXPECT_EQ(PosicaoDelimitador(2, u"AB;C;DEF;", u';'), 2);
    EXPECT_EQ(PosicaoDelimitador(3, u"AB;C;DEF;", u';'), 4);
    // The text has three delimiters, so the fourth is not found. 0 can stand for that because a
    // found position starts at 1.
    EXPECT_EQ(PosicaoDelimitador(4, u"AB;C;DEF;", u';'), 0);
    EXPECT_EQ(PosicaoDelimitador(0, u"AB;C", u';'), 3) << "0 counts as 1";
    EXPECT_EQ(PosicaoDelimitador(1, u"ABC", u';'), 0);
}

TEST(ProximoCampo, ControlCharactersEndAFieldAndNothingTakenIsEmpty)
{
    // The position is carried from one call to the next: ProximoCampo moves it past the field it
    // took, so the fields of a line must be read in order. Asking for more fields than the line
    // holds gives empty texts, as the fourth read of "A;;C" does.
    const auto campos = [](QStringView linha, QChar d, int quantos) {
        QStringList r;
        int posicao = 0;
        for (int i = 0; i < quantos; ++i)
            r << ProximoCampo(linha, posicao, d);
        return r.join(u'|');
    };
    // An empty field is the file's not informing it: an empty text, never "0".
    EXPECT_EQ(campos(u"A;;C", u';', 4), QStringLiteral("A||C|"));
    EXPECT_EQ(campos(u"A\tB;C", u';', 3), QStringLiteral("A|B|C")) << "a tab ends a field like the delimiter";
    // Quotation marks are ordinary characters here. The semicolon between them ends the field, and
    // each half keeps its own mark.
    EXPECT_EQ(campos(u"\"1;2\";3", u';', 3), QStringLiteral("\"1|2\"|3")) << "no quoting";
    // The second read starts after the closing comma and takes nothing, which is why the joined
    // text ends in the bar.
    EXPECT_EQ(campos(u" x ,", u',', 2), QStringLiteral(" x |")) << "blanks are kept";
    EXPECT_EQ(campos(u"", u',', 1), QString());
}

TEST(ConverteData, OraclesStringToDateRules)
{
    struct Caso {
        const char16_t* valor;
        const char16_t* mascara;
        QDate esperado;  // invalid: refused
    };
    // Expected dates that lean on today are worked out as the reader should fill them: YY takes
    // the current century (in a year 20xx, 22 gives 2000 + 22), a missing year or month is the
    // current one, but a missing day is the 1st and not today's.
    const Caso casos[] = {
        {u"25/02/2022", u"DD/MM/YYYY", QDate(2022, 2, 25)},
        {u"25022022", u"DD/MM/YYYY", QDate(2022, 2, 25)},    // punctuation left out, every digit given
        {u"25-02.2022", u"DD/MM/YYYY", QDate(2022, 2, 25)},  // any punctuation matches
        {u"5/2/2022", u"DD/MM/YYYY", QDate(2022, 2, 5)},
        {u"25/02/2022", u"dd/mm/yyyy", QDate(2022, 2, 25)},
        {u"25/02/2022", u"FMDD/MM/YYYY", QDate(2022, 2, 25)},
        {u"25/02/2022 13:45:10", u"DD/MM/YYYY HH24:MI:SS", QDate(2022, 2, 25)},
        {u"25/02/2022", u"DD/MM/YYYY HH24:MI:SS", QDate(2022, 2, 25)},  // trailing time fields left out
        {u"25/02/22", u"DD/MM/YY", QDate(QDate::currentDate().year() / 100 * 100 + 22, 2, 25)},
        {u"20220225", u"YYYYMMDD", QDate(2022, 2, 25)},
        // What the mask leaves out comes from today.
        {u"25/02", u"DD/MM", QDate(QDate::currentDate().year(), 2, 25)},
        {u"05", u"DD", QDate(QDate::currentDate().year(), QDate::currentDate().month(), 5)},
        {u"2022", u"YYYY", QDate(2022, QDate::currentDate().month(), 1)},
        {u"29/02/2024", u"DD/MM/YYYY", QDate(2024, 2, 29)},
        {u"0", u"DD/MM/YYYY", QDate()},
        {u"00/02/2022", u"DD/MM/YYYY", QDate()},
        {u"25/00/2022", u"DD/MM/YYYY", QDate()},
        {u"31/02/2022", u"DD/MM/YYYY", QDate()},
        {u"29/02/2023", u"DD/MM/YYYY", QDate()},
        {u"25/02/0000", u"DD/MM/YYYY", QDate()},
        {u"25/02/2022xyz", u"DD/MM/YYYY", QDate()},
        {u"25/02/2022 ", u"DD/MM/YYYY", QDate()},
        {u"2a/02/2022", u"DD/MM/YYYY", QDate()},
        {u"DATA", u"DD/MM/YYYY", QDate()},
        {u"25/02", u"DD/MM/YYYY", QDate()},
        {u"", u"DD/MM/YYYY", QDate()},
        {u"25/02/2022 24:00", u"DD/MM/YYYY HH24:MI", QDate()},
        {u"25/02/2022", u"DD/MON/YYYY", QDate()},  // an element the reader does not know
    };
    // Forwards and backwards: the mask of one value never stands in for the next one's.
    for (int volta = 0; volta < 2; ++volta)
        for (size_t k = 0; k < std::size(casos); ++k) {
            const Caso& c = casos[volta == 0 ? k : std::size(casos) - 1 - k];
            // A refusal comes back as an empty optional, not as an exception. It is turned into a
            // null date below so that it can be compared with the QDate() of the table.
            const std::optional<QDate> lida = TentaConverteData(c.valor, c.mascara);
            EXPECT_EQ(lida.value_or(QDate()), c.esperado)
                << QString::fromUtf16(c.valor).toStdString() << " " << QString::fromUtf16(c.mascara).toStdString();
        }
    // ConverteData is the throwing form for the same rules: the refusal becomes a ConversionError
    // whose message quotes both the value and the mask. The failure after the call is needed, or a
    // call that returned normally would pass unnoticed.
    try {
        ConverteData(u"31/02/2022", u"DD/MM/YYYY");
        ADD_FAILURE() << "no error";
    } catch (const fmt::ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'31/02/2022' não é uma data válida para a máscara 'DD/MM/YYYY'"));
    }
}

// The reader keeps the elements of the mask read last: masks taking turns, one of more elements than it keeps
// (punctuation counts), one it does not know and the empty one read each value as they read it alone, on
// this thread and on another.
TEST(ConverteData, MasksTakingTurnsReadAsEachReadsAlone)
{
    // The mask is 10 + 70 + 7 = 87 characters long. The seventy blanks are there only to push it
    // past the number of elements the reader keeps.
    const QString longa = QStringLiteral("DD/MM/YYYY") + QString(70, u' ') + QStringLiteral("HH24:MI");
    struct Caso {
        QString valor;
        QString mascara;
    };
    // The order matters: the checks below pick cases by index (0, 1, 2, 4, 6 and 8), so a new case
    // belongs at the end.
    const Caso casos[] = {
        {"05/02/2025", "DD/MM/YYYY"},
        {"2025-02-05", "YYYY-MM-DD"},
        {"05/02/2025" + QString(70, u' ') + "10:30", longa},
        {"05/02/2025 10:30", longa},
        {"05/02/2025", "DD/MM/XX"},
        {"05/02/2025", ""},
        {"31/02/2025", "DD/MM/YYYY"},
        {"050225", "DDMMYY"},
        {"05/02/2025", "dd/mm/yyyy"},
    };
    std::vector<std::optional<QDate>> sozinhas;
    for (const Caso& c : casos) {
        // This puts a mask that is in none of the cases in front of each one. Were it wrongly
        // reused, "05/02/2025" would be read as 2 May instead of 5 February, so a leftover mask
        // shows in the result.
        TentaConverteData(u"01/01/2000", u"MM/DD/YYYY");  // another mask read before
        sozinhas.push_back(TentaConverteData(c.valor, c.mascara));
    }
    // These fixed answers anchor the list. The later comparison is only against these same
    // readings, and would hold even if the reader were wrong in the same way each time.
    EXPECT_EQ(sozinhas[0], QDate(2025, 2, 5));
    EXPECT_EQ(sozinhas[1], QDate(2025, 2, 5));
    EXPECT_EQ(sozinhas[2], QDate(2025, 2, 5));
    EXPECT_EQ(sozinhas[4], std::nullopt);
    EXPECT_EQ(sozinhas[6], std::nullopt);
    EXPECT_EQ(sozinhas[8], QDate(2025, 2, 5));
    // Each case is read twice running: the second read finds its own mask just used, while the
    // first follows a different mask, except at index 3, which shares the long mask with index 2.
    const auto emTurnos = [&](std::vector<std::optional<QDate>>& lidas) {
        for (int volta = 0; volta < 3; ++volta)
            for (size_t i = 0; i < std::size(casos); ++i) {
                lidas.push_back(TentaConverteData(casos[i].valor, casos[i].mascara));
                lidas.push_back(TentaConverteData(casos[i].valor, casos[i].mascara));
            }
    };
    std::vector<std::optional<QDate>> aqui, noOutro;
    emTurnos(aqui);
    // The second thread starts without any mask read on it before. It fills its own list, which is
    // looked at only after the join, so no lock is needed.
    std::thread outro([&] { emTurnos(noOutro); });
    outro.join();
    // Each round adds two readings per case, so k / 2 counts cases and the remainder brings it
    // back to the table: with nine cases, k = 20 gives 10, which is case 1 in the second round.
    for (const auto* lidas : {&aqui, &noOutro})
        for (size_t k = 0; k < lidas->size(); ++k)
            EXPECT_EQ((*lidas)[k], sozinhas[(k / 2) % std::size(casos)]) << k;
}

TEST(ConverteValorCampo, ByKindAndUnderBothDecimalSeparators)
{
    for (const QChar separador : {QChar(u','), QChar(u'.')}) {
        // The two separators are swapped together so that they never coincide. The scoped object
        // has to live until the end of the round, since the conversions below read the settings in
        // force.
        fmt::FormatSettings s;
        s.decimalSeparator = separador;
        s.thousandSeparator = separador == u',' ? QChar(u'.') : QChar(u',');
        fmt::ScopedFormatSettings escopo(s);
        SCOPED_TRACE(QString(separador).toStdString());
        // Under a mask with a comma the value is trimmed and divided by 100: 1234 becomes 12.34.
        EXPECT_DOUBLE_EQ(ConverteValorCampo(QStringLiteral(" 1234 "), kTipoReal, QStringLiteral("999,99")).toDouble(), 12.34);
        // The mask's decimals are not looked at: "99,999" also gives hundredths (the fixed-width reader
        // scales by the mask).
        EXPECT_DOUBLE_EQ(ConverteValorCampo(QStringLiteral("1234"), kTipoReal, QStringLiteral("99,999")).toDouble(), 12.34);
        // A separator written in the value does not stop the division: 12.5 / 100 = 0.125. The
        // separator has to be the one in force, so the text is built with it.
        EXPECT_DOUBLE_EQ(ConverteValorCampo(QStringLiteral("12") + separador + QStringLiteral("5"), kTipoReal,
                                            QStringLiteral("999,99")).toDouble(), 0.125);
        EXPECT_THROW(ConverteValorCampo(QStringLiteral("12a"), kTipoReal, QStringLiteral("999,99")), fmt::ConversionError);
        // Under a mask with a point the value stays a text, with a comma turned into a point and
        // no scaling.
        EXPECT_EQ(ConverteValorCampo(QStringLiteral("12,34"), kTipoReal, QStringLiteral("9999.99")).toString(), QStringLiteral("12.34"));
        // No check for a number is made on this path, so the letter comes through where the comma
        // mask above throws.
        EXPECT_EQ(ConverteValorCampo(QStringLiteral("12a.5"), kTipoReal, QStringLiteral("9999.99")).toString(), QStringLiteral("12a.5"));
        EXPECT_EQ(ConverteValorCampo(QStringLiteral(" AB "), kTipoTexto, QStringLiteral("XX")).toString(), QStringLiteral(" AB "));
        // Nothing but blanks is no number and no date: not informed, never 0.
        for (const char16_t* vazio : {u"", u"   "}) {
            // Both kinds of numeric mask answer blanks with an empty text, so a caller can tell a
            // field left blank from a zero.
            EXPECT_EQ(ConverteValorCampo(QString::fromUtf16(vazio), kTipoReal, QStringLiteral("999,99")), QVariant(QString()));
            EXPECT_EQ(ConverteValorCampo(QString::fromUtf16(vazio), kTipoReal, QStringLiteral("9999.99")), QVariant(QString()));
            EXPECT_FALSE(ConverteValorCampo(QString::fromUtf16(vazio), kTipoData, QStringLiteral("DD/MM/YYYY")).toDateTime().isValid());
        }
        // A date is midnight in UTC. Two QDateTime values compare as instants, so midnight in
        // local time would differ wherever the zone has an offset.
        EXPECT_EQ(ConverteValorCampo(QStringLiteral("25022022"), kTipoData, QStringLiteral("DD/MM/YYYY")).toDateTime(),
                  QDateTime(QDate(2022, 2, 25), QTime(0, 0), Qt::UTC));
    }
    // TextoNumerico takes blanks around the number, a sign, an exponent and a missing digit before
    // the point, but at least one digit is required and the decimal sign must be a point.
    EXPECT_TRUE(TextoNumerico(u" -12.5e3 "));
    EXPECT_TRUE(TextoNumerico(u".5"));
    EXPECT_FALSE(TextoNumerico(u"12a.5"));
    EXPECT_FALSE(TextoNumerico(u"1,5"));
    EXPECT_FALSE(TextoNumerico(u"."));
}

// ---- On the server ----

class ValorCampoServidorTest : public ImportTest {};

TEST_F(ValorCampoServidorTest, TheDateReaderAgreesWithToDateOnExactlyWrittenDates)
{
    // Dates written in full in each mask, valid and calendar-invalid: where the server and the rules agree.
    QRandomGenerator aleatorio(33);
    const char16_t* mascaras[] = {u"DD/MM/YYYY", u"DDMMYYYY", u"DD-MM-YYYY"};
    QStringList valores, formatos;
    for (int i = 0; i < 300; ++i) {
        // The upper bounds are excluded: days 1 to 31, months 1 to 12, years 1990 to 2039. The day
        // is drawn without regard to the month, which is what yields dates such as 31/04 for the
        // refusal side.
        const int dia = aleatorio.bounded(1, 32), mes = aleatorio.bounded(1, 13), ano = aleatorio.bounded(1990, 2040);
        const QString m = QString::fromUtf16(mascaras[i % 3]);
        QString v = m;
        // The mask itself becomes the value, one element at a time. Digits put in hold no letters,
        // so later replacements cannot hit them, and the padding keeps DDMMYYYY at eight digits: 5
        // February 2022 gives 05022022.
        v.replace(QStringLiteral("DD"), QStringLiteral("%1").arg(dia, 2, 10, QLatin1Char('0')));
        v.replace(QStringLiteral("MM"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
        v.replace(QStringLiteral("YYYY"), QString::number(ano));
        valores << v;
        formatos << m;
    }
    // The server refuses a day past the month's end with an error: an empty answer.
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const std::string v = valores[i].toStdString(), m = formatos[i].toStdString();
        std::string esperado;
        try {
            esperado = zorla::test::scalarOrThrow(host.get(), "select to_char(to_date('" + v + "', '" + m + "'), 'YYYY-MM-DD')");
        } catch (const std::exception&) {
            esperado.clear();
        }
        const std::optional<QDate> local = TentaConverteData(valores[i], formatos[i]);
        EXPECT_EQ(local ? local->toString(Qt::ISODate).toStdString() : std::string(), esperado) << v << " " << m;
    }
}

TEST_F(ValorCampoServidorTest, TheNumberReaderAgreesWithTheServersNumeric)
{
    // Each text as the server reads it into a numeric column: refused, overflowing, or written back.
    const char* textos[] = {"0E4", "0.00E1", "-0e-3", "00123.4500e1", " 7 ", "-0.50", ".5", "5.", "1.5e3", "+2",
                            "12345678901234567890.125", "1e131071", "1e131072", "0.1e131073", "1e-16383", "1e-16384",
                            "1.5e-16382", "1e999999", "1e-999999", "12a.5", "1,5", "", "e5", "1e", "-", "1 2"};
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        std::string esperado;
        try {
            esperado = zorla::test::scalarOrThrow(host.get(), std::string("select cast('") + t + "' as numeric)::text");
        } catch (const std::exception& e) {
            // The two refusals are told apart by the word "overflow" in the server's error text,
            // so this relies on the server answering in English.
            esperado = std::string(e.what()).find("overflow") != std::string::npos ? "<faixa>" : "<invalido>";
        }
        QString plano;
        // 200 is the longest text asked for. 1e131071 is a valid number but takes 131072 digits to
        // write out, so it has no text to compare, and only the length of the server's answer is
        // checked.
        const LeituraNumero lido = LeNumeroServidor(QString::fromLatin1(t), &plano, 200);
        if (lido == LeituraNumero::Valido && plano.isEmpty())
            EXPECT_GT(esperado.size(), 200u) << "no text only when it is longer than asked";
        else
            EXPECT_EQ(lido == LeituraNumero::Invalido     ? "<invalido>"
                      : lido == LeituraNumero::ForaDaFaixa ? "<faixa>"
                                                           : plano.toStdString(),
                      esperado);
    }
}

TEST_F(ValorCampoServidorTest, TheFieldListDerivesWidthsKindsAndCounts)
{
    // Ten fields go in and nine come out: PESO_TARA_TOTAL is left out of the list. The two BRANCOS
    // rows, one without a mask, are there for the count of repeated fields.
    const qint64 layout = seed->layout({.formato = u'P',
                                        .campos = {{QStringLiteral("DATA_PRODUCAO"), QStringLiteral("DD/MM/YYYY")},
                                                   {QStringLiteral("PESO"), QStringLiteral("999,99")},
                                                   {QStringLiteral("PESO_BRUTO"), QStringLiteral("9999.99")},
                                                   {QStringLiteral("NUMERO_CAIXA"), QStringLiteral("99999")},
                                                   {QStringLiteral("HORA_GERACAO_VOLUME"), QStringLiteral("HH24:MI:SS")},
                                                   {QStringLiteral("PESO_TARA_TOTAL"), QStringLiteral("999")},
                                                   {QStringLiteral("SEXO"), QStringLiteral("FM999,999.999")},
                                                   {QStringLiteral("TMV"), QStringLiteral("HH24MISS")},
                                                   {QStringLiteral("BRANCOS"), QStringLiteral("XX")},
                                                   {QStringLiteral("BRANCOS"), QString()}}});
    db::Query q(db::Database::find(u"Data_Base"));
    q.setSql(SqlCamposLayout());
    // The counter is cumulative, so only the difference belongs to this reading. A lookup per
    // field would need at least nine trips and break the limit of 2.
    const quint64 idas = q.database().roundTrips();
    const std::vector<CampoLayout> campos = LeCamposLayout(q, int(layout));
    EXPECT_LE(q.database().roundTrips() - idas, 2u) << "one query";
    QStringList linhas;
    // The three texts go in through a single arg call, which fills their places at once, so a
    // percent sign inside one of them could not be taken for a later placeholder.
    for (const CampoLayout& c : campos)
        linhas << QStringLiteral("%1>%2 %3 %4 %5 %6 %7 %8")
                      .arg(c.campoLayout, c.campoTabela, c.formato)
                      .arg(c.qtdeFixo)
                      .arg(c.tamanho)
                      .arg(c.tipoFormato)
                      .arg(c.qtdCampo)
                      .arg(c.formatoLayout);
    // The first width leaves out the comma and point of a numeric mask, the second counts them:
    // 999,99 gives 5 and 6. HH24 counts as two characters, so HH24MISS gives 6. The kind does not
    // follow from the mask alone: NUMERO_CAIXA and SEXO have numeric masks and are STRING. Fields
    // with no column of their own show nothing after the arrow, and both BRANCOS rows carry the
    // count 2.
    EXPECT_EQ(linhas, (QStringList{
                          QStringLiteral("DATA_PRODUCAO>DATA_PRODUCAO DD/MM/YYYY 10 10 DATA 1 P"),
                          QStringLiteral("PESO>PESO_LIQUIDO 999,99 5 6 REAL 1 P"),
                          QStringLiteral("PESO_BRUTO>PESO_BRUTO 9999.99 6 7 REAL 1 P"),
                          QStringLiteral("NUMERO_CAIXA>NUMERO_CAIXA 99999 5 5 STRING 1 P"),
                          QStringLiteral("HORA_GERACAO_VOLUME> HH24:MI:SS 8 8 STRING 1 P"),
                          QStringLiteral("SEXO>SEXO FM999,999.999 11 13 STRING 1 P"),
                          QStringLiteral("TMV> HH24MISS 6 6 STRING 1 P"),
                          QStringLiteral("BRANCOS> XX 2 2 STRING 2 P"),
                          QStringLiteral("BRANCOS>  0 0 STRING 2 P"),
                      }))
        << linhas.join(u'\n').toStdString();
}
