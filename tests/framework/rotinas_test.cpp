// Text routines for fixed-column forms and the modulo-11 check digit.
#include "framework/Rotinas.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace zorla;

namespace {

// One text and width with the results expected from both padding routines, so that the two are
// held to the same rule and differ only in the fill character.
struct PadCase {
    const char* texto;
    int largura;
    const char* direita;  // AlinhaDireita
    const char* zeros;    // ZerosEsquerda
};

}  // namespace

TEST(Rotinas, AlignmentCountsTheUntrimmedTextAndNeverCuts)
{
    // The fill is the width minus the length of the text as given, and only then are its blanks
    // dropped. "ab  " at width 5 has 4 characters, so the fill is 1 and the result " ab" has only
    // 3. A width that is zero, negative or too small gives no fill and cuts nothing.
    const PadCase cases[] = {
        {"12345", 10, "     12345", "0000012345"},
        {"123", 6, "   123", "000123"},
        {"123456789012", 10, "123456789012", "123456789012"},  // longer: unchanged
        {"  abc", 8, "   abc", "000abc"},                     // fill 8-5, then trimmed: 6 in all
        {"ab  ", 5, " ab", "0ab"},
        {"", 3, "   ", "000"},
        {"abc", 0, "abc", "abc"},
        {"abc", -2, "abc", "abc"},
        {"\tab", 5, "  \tab", "00\tab"},  // only blanks are trimmed
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(AlinhaDireita(QString::fromUtf8(c.texto), c.largura), QString::fromUtf8(c.direita));
        EXPECT_EQ(ZerosEsquerda(QString::fromUtf8(c.texto), c.largura), QString::fromUtf8(c.zeros));
    }
}

TEST(Rotinas, BlanksAreRemovedFromTheEndsOnly)
{
    // The last column is what both one-sided removals give together. A text of blanks only becomes
    // empty from either side.
    struct Case {
        const char* texto;
        const char* esquerda;
        const char* direita;
        const char* ambas;
    } cases[] = {
        {"   abc", "abc", "   abc", "abc"},
        {"abc   ", "abc   ", "abc", "abc"},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"     ", "", "", ""},
        {"", "", "", ""},
        {"\t a \n", "\t a \n", "\t a \n", "\t a \n"},  // tabs and line breaks stay and stop the removal
        {" \ta\n ", "\ta\n ", " \ta\n", "\ta\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(RetiraEspacosEsquerda(c.texto), c.esquerda);
        EXPECT_EQ(RetiraEspacosDireita(c.texto), c.direita);
        EXPECT_EQ(RetiraEspacos(c.texto), c.ambas);
    }
}

TEST(Rotinas, Replication)
{
    // Zero and negative counts give an empty text instead of an error.
    EXPECT_EQ(ReplicaCaractere(QLatin1Char('-'), 4), "----");
    EXPECT_EQ(ReplicaCaractere(QLatin1Char('-'), 0), "");
    EXPECT_EQ(ReplicaCaractere(QLatin1Char('-'), -3), "");
    EXPECT_EQ(ReplicaCaractere(QChar(0x00E7), 2), QString::fromUtf8("çç"));
    EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
    EXPECT_EQ(ReplicaTexto("ab", 0), "");
    EXPECT_EQ(ReplicaTexto("ab", -1), "");
    EXPECT_EQ(ReplicaTexto("", 5), "");
}

TEST(Rotinas, MonthNamesAndNothingOutsideTheTable)
{
    const char* nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                           "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Months count from 1 and the array from 0, hence m - 1.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(NomeMes(quint8(m)), QString::fromUtf8(nomes[m - 1])) << m;
    // These are the values just below and just above the table, and the largest a quint8 can hold.
    // Each gives an empty name.
    EXPECT_EQ(NomeMes(0), "");
    EXPECT_EQ(NomeMes(13), "");
    EXPECT_EQ(NomeMes(255), "");
}

TEST(Rotinas, DateAndTimeInParts)
{
    // All seven parts have different values, so two swapped fields would show.
    const TDataHoraDecomposta d = DecompoeDataHora(makeDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)));
    EXPECT_EQ(d, (TDataHoraDecomposta{2024, 2, 29, 23, 59, 58, 123}));
    EXPECT_EQ(DecompoeDataHora(makeDateTime(QDate(1, 1, 1), QTime(0, 0))), (TDataHoraDecomposta{1, 1, 1, 0, 0, 0, 0}));
    // An invalid date and time raises no error but gives the default parts.
    EXPECT_EQ(DecompoeDataHora(QDateTime()), TDataHoraDecomposta{});
}

TEST(Rotinas, Modulo11CheckDigit)
{
    // Digits are weighted from the right starting at 2, and the sum is divided by 11. With resto
    // true the remainder comes back as it is, possibly as two digits. With resto false the result
    // is 11 minus the remainder, and 10 and 11 are both written 0: "0" sums to 0, 11 - 0 is 11, so
    // "0". An empty text also sums to 0.
    struct Case {
        const char* digitos;
        int base;
        bool resto;
        const char* esperado;
    } cases[] = {
        {"0", 9, false, "0"},   // remainder 0
        {"53", 9, true, "10"},  // 3*2 + 5*3 = 21, remainder 10
        {"53", 9, false, "1"},  // remainder 10: 11 - 10
        {"5", 9, false, "1"},   // 10: remainder 10 gives 11 - 10 = 1
        {"6", 9, false, "0"},   // 12: remainder 1 gives 10, written 0
        {"", 9, false, "0"},
        // Weights start again at 2 after the base: base 4 gives 2, 3, 4, 2 from the right.
        {"1111", 4, true, "0"},   // 2+3+4+2 = 11
        {"1111", 9, true, "3"},   // 2+3+4+5 = 14
        // Published NF-e access keys (first 43 digits) and their check digits.
        {"5206043300991100250655012000000780026730161", 9, false, "5"},
        {"3315030837077900014955001000110093100241077", 9, false, "5"},
        {"1318101792142700012565001000000030988725117", 9, false, "0"},
        {"4317120736461700013555000000012014100012014", 9, false, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digitos);
        EXPECT_EQ(DigitoModulo11(c.digitos, c.base, c.resto), c.esperado);
    }
}

TEST(Rotinas, Modulo11RefusesAnythingButDigits)
{
    // The last text holds Arabic-Indic digits, which Unicode classes as digits, so the check has
    // to be for 0 to 9 and not for digits in general.
    for (const char* bad : {"12a4", "12 4", "-1", "1.5", "١٢"}) {
        SCOPED_TRACE(bad);
        try {
            DigitoModulo11(QString::fromUtf8(bad), 9, false);
            // Reached only when nothing was thrown; without it a silent return would pass.
            ADD_FAILURE() << "no error";
        } catch (const zorla::Error& e) {
            EXPECT_TRUE(e.message().endsWith("' não é um número inteiro válido")) << e.message().toStdString();
        }
    }
    try {
        DigitoModulo11("12a4", 9, false);
    } catch (const zorla::Error& e) {
        // The message names just the offending character, not the whole text.
        EXPECT_EQ(e.message(), "'a' não é um número inteiro válido");
    }
}

TEST(Rotinas, JustificationWidensGapsFromTheLeftThenBeforeTheLastWord)
{
    // Each gap first gets one more blank, from the left, while blanks are missing; the rest goes
    // before the last word. "um dois tres quatro" has 19 characters, so 5 are missing at width 24:
    // three widen the three gaps and two are left, which makes the gaps 2, 2 and 4.
    struct Case {
        const char* texto;
        int largura;
        const char* esperado;
    } cases[] = {
        {"a b c", 9, "a  b    c"},
        {"a b c", 7, "a  b  c"},
        {"a b c", 6, "a  b c"},
        {"ab cd", 8, "ab    cd"},
        {"um dois tres quatro", 24, "um  dois  tres    quatro"},
        {"abc", 8, "abc"},           // no blank: unchanged, shorter than the width
        {"", 4, ""},
        {"a b c", 5, "a b c"},       // as long as the width
        {"abcdefgh", 5, "abcde"},    // longer: cut
        {"a b c", 3, "a b"},
        {"a b c", 0, ""},
        {"a b c", -1, ""},
        {"abcd\xF0\x9F\x98\x80", 5, "abcd\xF0\x9F\x98\x80"},  // a character of two UTF-16 units is not split
        {"abcd\xF0\x9F\x98\x80x", 5, "abcd\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        // The width counts UTF-16 units, yet the result can be one unit longer: the emoji takes
        // units 5 and 6, so a cut at 5 keeps both.
        const QString r = JustificaTexto(c.texto, c.largura);
        EXPECT_EQ(r, c.esperado);
    }
}
