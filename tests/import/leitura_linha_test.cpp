// The per-line helpers of the built-in readers: the semicolon line cut in one pass (against RetornaCampoCSV,
// field by field), the plain-digit numbers read without the full readers (against fmt::strToFloat and
// fmt::strToInt64), the fixed-width line's length with surrogate pairs, and the DDMMYYYY date.
#include "import/readers/LeituraEmbutida.h"
#include "platform/format/ConversionError.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace zorla;

namespace {

// Joins the ten views with "|" so that a case compares one string and a failure prints the whole
// cut. Nothing is escaped, so a case whose own text held a "|" could not be told from one cut in
// another place.
QString separados(const std::array<QStringView, 10>& campos)
{
    QStringList l;
    for (const QStringView c : campos)
        l << c.toString();
    return l.join(u'|');
}

}  // namespace

// The cut is checked twice: against fields written out by hand, which catches both functions being
// wrong in the same way, and against RetornaCampoCSV index by index, which names the field that
// differs.
TEST(SeparaCamposCSV, GivesTheTenFieldsOfRetornaCampoCSV)
{
    struct Caso {
        QString linha;
        QString campos;  // the ten fields joined by "|"
    };
    // A short line repeats its last field: "a;b" gives a and then b nine times, while "a;b;" ends
    // in an empty field and gives eight empty ones after b. An eleventh field is dropped. Quotes
    // do not protect a semicolon, so the quoted x;y takes two places and pushes the final "10 "
    // out. Blanks and tabs stay in the field.
    const Caso casos[] = {
        {QStringLiteral("1;2;3;4;5;6;7;8;9;10"), QStringLiteral("1|2|3|4|5|6|7|8|9|10")},
        {QStringLiteral("1;;3;4;5;6;7;8;9;10;11"), QStringLiteral("1||3|4|5|6|7|8|9|10")},
        {QStringLiteral(";;;;;;;;;"), QStringLiteral("|||||||||")},
        {QStringLiteral("a;b"), QStringLiteral("a|b|b|b|b|b|b|b|b|b")},
        {QStringLiteral("a;b;"), QStringLiteral("a|b||||||||")},
        {QStringLiteral("sem"), QStringLiteral("sem|sem|sem|sem|sem|sem|sem|sem|sem|sem")},
        {QString(), QStringLiteral("|||||||||")},
        {QStringLiteral(" 1 ; Açúcar ;\"x;y\";\t;5;6;7;8;9;10 "),
         QStringLiteral(" 1 | Açúcar |\"x|y\"|\t|5|6|7|8|9")},
        {QStringLiteral("\U0001F600;a") + QChar(0) + QStringLiteral("b;;;;;;;;"),
         QStringLiteral("\U0001F600|a") + QChar(0) + QStringLiteral("b||||||||")},
    };
    for (const Caso& c : casos) {
        // The views own no characters, so the line they were cut from has to stay alive and
        // unchanged while they are compared.
        std::array<QStringView, 10> campos;
        SeparaCamposCSV(c.linha, campos);
        EXPECT_EQ(separados(campos), c.campos) << c.linha.toStdString();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(campos[size_t(i)].toString(), RetornaCampoCSV(i, c.linha)) << c.linha.toStdString() << " " << i;
    }

    // Generated lines: fields empty, blank, accented, holding a NUL or a pair, from none to fourteen of them.
    const QString pedacos[] = {QString(), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("123"),
                               QStringLiteral("Ç ã"), QString(QChar(0)), QStringLiteral("\U0001F600"),
                               QStringLiteral("1,5"), QStringLiteral("\"")};
    // The seed is fixed, so a failing line comes back on the next run.
    QRandomGenerator gerador(71);
    for (int n = 0; n < 2000; ++n) {
        QString linha;
        // bounded leaves its limit out, so this is 0 to 14 fields. Both 0 and 1 give a line
        // without a semicolon, and counts above ten exercise the dropped tail.
        const int campos = int(gerador.bounded(15));
        for (int k = 0; k < campos; ++k) {
            if (k > 0)
                linha += u';';
            // Zero to two pieces make a field, so it may be empty or mix two kinds, such as a
            // quote beside a surrogate pair.
            for (int p = int(gerador.bounded(3)); p > 0; --p)
                linha += pedacos[gerador.bounded(int(std::size(pedacos)))];
        }
        std::array<QStringView, 10> separadosAgora;
        SeparaCamposCSV(linha, separadosAgora);
        // An ASSERT leaves the test at the first difference, where an EXPECT could report the same
        // fault for thousands of fields.
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(separadosAgora[size_t(i)].toString(), RetornaCampoCSV(i, linha)) << linha.toStdString() << " " << i;
    }
}

// An empty optional means that the text is not plain digits, not that it is no number: "-1" and
// "1e3" give one too. The limit of fifteen digits keeps the result exact, since 999999999999999 is
// below 2^53 and a double holds each whole number up to there.
TEST(NumeroDeDigitos, ReadsPlainDigitsOnlyAndAsTheFullReadersDo)
{
    struct Caso {
        QString texto;
        std::optional<double> valor;
    };
    const Caso casos[] = {
        {QStringLiteral("0"), 0.0},
        {QStringLiteral("000000"), 0.0},
        {QStringLiteral("000123"), 123.0},
        {QStringLiteral("999999999999999"), 999999999999999.0},  // fifteen digits
        {QStringLiteral("1234567890123456"), std::nullopt},      // sixteen: the full readers
        {QString(), std::nullopt},
        {QStringLiteral(" 1"), std::nullopt},
        {QStringLiteral("1 "), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("+1"), std::nullopt},
        {QStringLiteral("1.5"), std::nullopt},
        {QStringLiteral("1,5"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("$10"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("\u0661\u0662"), std::nullopt},  // digits of another script
        {QStringLiteral("\uff11"), std::nullopt},        // a full-width digit
        {QString(QChar(0)), std::nullopt},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(NumeroDeDigitos(c.texto), c.valor) << c.texto.toStdString();
        // The full readers are compared just where a value came back. For the other texts the case
        // claims nothing about what they would answer.
        if (c.valor) {
            EXPECT_EQ(fmt::strToFloat(c.texto), *c.valor) << c.texto.toStdString();
            EXPECT_EQ(double(fmt::strToInt64(c.texto)), *c.valor) << c.texto.toStdString();
        }
    }
    QRandomGenerator gerador(447);
    for (int n = 0; n < 5000; ++n) {
        QString texto;
        // The upper limit is left out, so the texts have 1 to 15 digits, the longest still
        // accepted. Leading zeros come up by chance.
        for (int k = int(gerador.bounded(1, 16)); k > 0; --k)
            texto += QChar(u'0' + gerador.bounded(10));
        const std::optional<double> valor = NumeroDeDigitos(texto);
        ASSERT_TRUE(valor) << texto.toStdString();
        ASSERT_EQ(*valor, fmt::strToFloat(texto)) << texto.toStdString();
        ASSERT_EQ(*valor, double(fmt::strToInt64(texto))) << texto.toStdString();
    }
}

// Positions start at 1 and count characters, while the text returned holds UTF-16 units. In AB, a
// pair, CD there are six units but five characters, and two characters from position 3 are the
// pair and C, three units.
TEST(LinhaFixa, CountsASurrogatePairAsOneCharacterWhereverItStands)
{
    const QString par = QStringLiteral("\U0001F600");
    const QChar alto = par[0], baixo = par[1];
    struct Caso {
        QString linha;
        int comprimento;
        int posicao, largura;
        QString trecho;
    };
    // A surrogate counts alone unless a high one is directly followed by a low one: high, high,
    // low is two characters, the second being the pair. A position past the end gives an empty
    // text, as position 3 of "AB" does.
    const Caso casos[] = {
        {QStringLiteral("ABCDEF"), 6, 2, 3, QStringLiteral("BCD")},
        {QStringLiteral("Ação é"), 6, 2, 3, QStringLiteral("ção")},
        {par + QStringLiteral("ABC"), 4, 2, 2, QStringLiteral("AB")},
        {QStringLiteral("AB") + par + QStringLiteral("CD"), 5, 3, 2, par + QStringLiteral("C")},
        {QStringLiteral("ABCD") + par, 5, 5, 1, par},
        {QStringLiteral("AB") + alto, 3, 3, 1, QString(alto)},           // a lone high surrogate is one
        {QStringLiteral("AB") + baixo + QStringLiteral("C"), 4, 3, 2, QString(baixo) + u'C'},
        {QString(alto) + alto + baixo, 2, 2, 1, par},
        {QString(), 0, 1, 1, QString()},
        {QStringLiteral("AB"), 2, 3, 1, QString()},
    };
    for (const Caso& c : casos) {
        const LinhaFixa linha(c.linha);
        EXPECT_EQ(linha.comprimento(), c.comprimento) << c.linha.toStdString();
        EXPECT_EQ(linha.trecho(c.posicao, c.largura).toString(), c.trecho) << c.linha.toStdString();
    }
    // A pair past the first units of a long line, where most lines have none.
    QString longa(446, u'0');
    EXPECT_EQ(LinhaFixa(longa).comprimento(), 446);
    // The line now has 448 units but 447 characters, so position 447 has to return both units of
    // the pair.
    longa += par;
    EXPECT_EQ(LinhaFixa(longa).comprimento(), 447);
    EXPECT_EQ(LinhaFixa(longa).trecho(447, 1).toString(), par);
}

// The text is cut into two, two and four characters: in "0101 2026" the year is " 202", trimmed to
// "202", and the ninth character is dropped. The date reader judges the result, so each case
// expects the same date or the same failure message as strToDate gives for the text with slashes.
TEST(DataDDMMYYYY, ReadsTheDayAsItStandsAndTheMonthAndYearTrimmed)
{
    struct Caso {
        QString texto;
        QString lido;  // the text the date reader is given
    };
    const Caso casos[] = {
        {QStringLiteral("25022026"), QStringLiteral("25/02/2026")},
        {QStringLiteral("25 22026"), QStringLiteral("25/2/2026")},
        {QStringLiteral("01 12026"), QStringLiteral("01/1/2026")},
        {QStringLiteral("0101 2026"), QStringLiteral("01/01/202")},
        {QStringLiteral("31022026"), QStringLiteral("31/02/2026")},
        {QStringLiteral("2502"), QStringLiteral("25/02/")},
        {QStringLiteral("2"), QStringLiteral("2//")},
        {QString(), QStringLiteral("//")},
        {QStringLiteral("ab02202x"), QStringLiteral("ab/02/202x")},
    };
    for (const Caso& c : casos) {
        // Stays empty when strToDate refuses the text, and that emptiness is what the checks below
        // use to tell a refusal from a date.
        std::optional<QDate> esperada;
        QString falhaEsperada;
        try {
            esperada = fmt::strToDate(c.lido);
        } catch (const fmt::ConversionError& e) {
            falhaEsperada = e.message();
        }
        try {
            const QDate data = DataDDMMYYYY(c.texto);
            // An empty optional is unequal to any date, so accepting a text that strToDate refused
            // fails here.
            EXPECT_EQ(esperada, data) << c.texto.toStdString();
        } catch (const fmt::ConversionError& e) {
            EXPECT_FALSE(esperada) << c.texto.toStdString();
            EXPECT_EQ(e.message(), falhaEsperada) << c.texto.toStdString();
        }
    }
    // A date written out by hand, because the cases above would still pass if both readers swapped
    // day and month alike.
    EXPECT_EQ(DataDDMMYYYY(u"25022026"), QDate(2026, 2, 25));
}
