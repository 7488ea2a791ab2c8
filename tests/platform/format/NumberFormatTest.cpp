// Numbers to text and back, checked against the original platform's results (Brazilian settings).
#include "platform/format/NumberFormat.h"


#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace zorla::fmt;

namespace {

// Both texts point to string literals, which live as long as the program, so a case can be copied
// into GoogleTest's parameter list freely. The pattern is read as UTF-8 and the expected text as
// UTF-16.
struct FloatCase {
    const char* pattern;
    double value;
    const char16_t* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FloatCase. Without it, a failing case would be shown as the raw bytes of the struct. The
// expected text is left out because the assertion already prints it.
void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.pattern << "\" " << c.value; }

// One empty fixture serves the four tables below. Each table is instantiated under its own prefix
// (Patterns, Rounding, Sections, Scientific), and a new table needs a prefix not used yet for this
// suite.
class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, MatchesTheOriginal)
{
    // The reference is to the parameter GoogleTest stores for this instance, so no copy is needed.
    const FloatCase& c = GetParam();
    // The settings are passed explicitly, so these cases do not depend on the process-wide ones.
    // Default-constructed settings mean a decimal comma and a thousands dot, as the expected texts
    // show.
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.pattern), c.value, FormatSettings{}),
              QString::fromUtf16(c.expected));
}

// The patterns the library prints with, and the placement of digits, literals and separators.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatFloatTest, ::testing::Values(
    FloatCase{",0.000", 1234.5, u"1.234,500"},
    FloatCase{",0.000", 0.5, u"0,500"},
    FloatCase{",0.00", 1234567.891, u"1.234.567,89"},
    FloatCase{",0.00", -1234.5, u"-1.234,50"},
    FloatCase{",0.00", 0, u"0,00"},
    FloatCase{"###,###,##0.000", 1234567.891, u"1.234.567,891"},
    FloatCase{"###,###,##0.000", 0.25, u"0,250"},
    FloatCase{"###,###,##0.000", 1234567890123.0, u"1.234.567.890.123,000"},
    FloatCase{"#,##0.00", -1234567.891, u"-1.234.567,89"},
    FloatCase{"#,##0.00", 999.999, u"1.000,00"},
    FloatCase{"#,##0", 123, u"123"},
    FloatCase{"#,##0", 1234, u"1.234"},
    FloatCase{"0,000", 1234567, u"1.234.567"},
    FloatCase{"0000,0", 12, u"00.012"},
    FloatCase{"0.0,0", 1234.5, u"1.234,50"},  // a comma anywhere asks for grouping
    FloatCase{"Total:,0", 3, u"Total:3"},
    FloatCase{"Total:,0", 1234567, u"Total:1.234.567"},
    FloatCase{"Total:,0", -3, u"-Total:3"},
    FloatCase{"00", 3, u"03"},
    FloatCase{"00", 123, u"123"},
    FloatCase{"000000", 42, u"000042"},
    FloatCase{"0.000", 0.0005, u"0,001"},
    FloatCase{"#", 0, u""},
    FloatCase{"#.##", 0, u""},
    FloatCase{"#.##", 0.5, u",5"},
    FloatCase{".00", 12.5, u"12,50"},
    FloatCase{"0.##", 1, u"1"},
    FloatCase{"0.##", 1.5, u"1,5"},
    FloatCase{"0.", 1, u"1"},
    FloatCase{"0.00.0", 1.234, u"1,234"},
    FloatCase{"00-00", 1234, u"12-34"},
    FloatCase{"00-00", 5, u"00-05"},
    FloatCase{"##-##", 5, u"-5"},
    FloatCase{"\"R$ \"#,##0.00", 1234.5, u"R$ 1.234,50"},
    FloatCase{"\"abc\"0'x'", 5, u"abc5x"},
    FloatCase{"\"0.#,\"0", 7, u"0.#,7"},
    FloatCase{"", 1234.5, u"1234,5"},
    FloatCase{",0.00", 1e18, u"1E18"},
    FloatCase{",0", 123456789012345678.0, u"123.456.789.012.346.000"}));

// Halves go away from zero on the 15-digit decimal form, not on the binary double.
INSTANTIATE_TEST_SUITE_P(Rounding, FormatFloatTest, ::testing::Values(
    FloatCase{"0", 0.5, u"1"},
    FloatCase{"0", 1.5, u"2"},
    FloatCase{"0", 2.5, u"3"},
    FloatCase{"0", -2.5, u"-3"},
    FloatCase{"0", 0.49, u"0"},
    FloatCase{"0.00", 2.675, u"2,68"},
    FloatCase{"0.00", 1.005, u"1,01"},
    FloatCase{"0.00", 1.115, u"1,12"},
    FloatCase{"0.00", 8.345, u"8,35"},
    FloatCase{"0.00", -8.345, u"-8,35"},
    FloatCase{"0.0", 0.15, u"0,2"},
    FloatCase{"0.0", 0.25, u"0,3"},
    FloatCase{"0.0", 0.35, u"0,4"},
    FloatCase{"0.0", 0.06, u"0,1"},
    FloatCase{"#,##0.00", 999999.995, u"1.000.000,00"},
    FloatCase{"0.00", 1e-20, u"0,00"},
    FloatCase{"0", 1000000000000005.0, u"1000000000000010"},
    FloatCase{"0.0", -0.04, u"0,0"},
    FloatCase{",0.00", -0.004, u"0,00"},
    FloatCase{",0", -0.4, u"0"},
    FloatCase{",0.00", -0.0, u"0,00"}));

// positive;negative;zero. The negative section prints no sign of its own; a value rounding to zero is zero.
INSTANTIATE_TEST_SUITE_P(Sections, FormatFloatTest, ::testing::Values(
    FloatCase{"0.00;(0.00);zero", 1.5, u"1,50"},
    FloatCase{"0.00;(0.00);zero", -1.5, u"(1,50)"},
    FloatCase{"0.00;(0.00);zero", 0, u"zero"},
    FloatCase{"0.00;(0.00);zero", 0.001, u"zero"},
    FloatCase{"0.00;(0.00);zero", -0.001, u"zero"},
    FloatCase{"0.00;(0.00)", -0.001, u"0,00"},
    FloatCase{"0.00;0;zero", -0.4, u"zero"},
    FloatCase{"0.00;;zero", -1.5, u"-1,50"},
    FloatCase{"0.00;;zero", 0, u"zero"},
    FloatCase{"0;-0;", 0, u"0"},
    FloatCase{"#,##0.00;(#,##0.00)", -1234.5, u"(1.234,50)"},
    FloatCase{"0;0;'a;b'", 0, u"a;b"},
    FloatCase{"0;0;zero;ignored", 0, u"zero"}));

// The digit places before the E set how many digits the mantissa keeps. With "##0.0E+0" there are
// three before the separator and one after, so 12345 becomes 123,45E+2 and rounds to 123,5E+2.
// Rounding can carry into the exponent: 9.999 kept to three digits is 10,0, written 1,00E+01. "E+"
// prints the exponent's sign either way, "E-" only when it is negative, and a grouping comma
// changes nothing here.
INSTANTIATE_TEST_SUITE_P(Scientific, FormatFloatTest, ::testing::Values(
    FloatCase{"0.00E+00", 1234.5, u"1,23E+03"},
    FloatCase{"0.00E+00", -1234.5, u"-1,23E+03"},
    FloatCase{"0.00E+00", 0.012345, u"1,23E-02"},
    FloatCase{"0.00E+00", 0, u"0,00E+00"},
    FloatCase{"0.00E+00", 9.999, u"1,00E+01"},
    FloatCase{"0.00E-00", 1234.5, u"1,23E03"},
    FloatCase{"0.00E-00", 0.0012345, u"1,23E-03"},
    FloatCase{"##0.0E+0", 12345, u"123,5E+2"},
    FloatCase{"0.0e-000", -0.00012345, u"-1,2e-004"},
    FloatCase{"0.##E+00", 1500, u"1,5E+03"},
    FloatCase{"0E+", 1234, u"1E+3"},
    FloatCase{",0.00E+00", 12345, u"1,23E+04"}));

// For these values the pattern is left out altogether: no digits, separators or padding, only the
// fixed word, with a minus sign for negative infinity. formatFloat and floatToStr agree on the
// words.
TEST(FormatFloat, NotANumberAndInfinities)
{
    EXPECT_EQ(formatFloat(",0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatFloat(",0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(formatFloat(",0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(floatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(floatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

// Settings given as an argument win for that call; a call without them reads the process-wide
// ones, which ScopedFormatSettings replaces for the length of a block.
TEST(FormatFloat, UsesTheGivenOrProcessWideSeparators)
{
    // Starts from the defaults and swaps the two separators, so other fields keep their default
    // values.
    FormatSettings us;
    us.decimalSeparator = u'.';
    us.thousandSeparator = u',';
    EXPECT_EQ(formatFloat(",0.00", 1234567.5, us), "1,234,567.50");
    EXPECT_EQ(floatToStr(1234.5, us), "1234.5");

    // A null QChar as the thousands separator turns grouping off even though the pattern has a
    // comma. The decimal comma stays, so 1234567.5 gives 1234567,50.
    FormatSettings noGrouping;
    noGrouping.thousandSeparator = QChar();
    EXPECT_EQ(formatFloat(",0.00", 1234567.5, noGrouping), "1234567,50");

    // The same call is made before, inside and after the block: the first result shows the
    // defaults in force, the last that leaving the block put them back.
    EXPECT_EQ(formatFloat(",0.00", 1234.5), "1.234,50");
    {
        // This has to be a named variable: a temporary would be destroyed at the end of its own
        // statement, and the two checks after it would see the old separators.
        ScopedFormatSettings scoped(us);
        EXPECT_EQ(formatFloat(",0.00", 1234.5), "1,234.50");
        EXPECT_EQ(floatToStr(0.5), "0.5");
    }
    EXPECT_EQ(formatFloat(",0.00", 1234.5), "1.234,50");
}

// The expected text is read as Latin-1, which is enough for digits, signs, the comma and E.
struct ToStrCase {
    double value;
    const char* expected;
};

// At most 15 significant digits are kept and trailing zeros dropped. The table pins where the
// notation changes: 999999999999999 is written out and 1e15 becomes 1E15; 0.00001 is written out
// and 0.0000015 becomes 1,5E-6. Negative zero loses its sign.
TEST(FloatToStr, GeneralFormatWith15Digits)
{
    // These values carry binary error on purpose. 0.1 + 0.2 is 0.30000000000000004 at 17 digits
    // and has to come out as 0,3 at 15, while two thirds has to round its last digit up to 7.
    const double third = 1.0 / 3.0;
    const double sum = 0.1 + 0.2;
    const ToStrCase cases[] = {
        {1234.5, "1234,5"},
        {-1234.5, "-1234,5"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {third, "0,333333333333333"},
        {2 * third, "0,666666666666667"},
        {sum, "0,3"},
        {0.0001, "0,0001"},
        {0.00001, "0,00001"},
        {0.000015, "0,000015"},
        {0.0000015, "1,5E-6"},
        {1e-10, "1E-10"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345678.0, "1,23456789012346E17"},
        {1.5e300, "1,5E300"},
        {-2.5e-300, "-2,5E-300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToStr(c.value, FormatSettings{}), QString::fromLatin1(c.expected)) << c.expected;
}

// Blanks are accepted on both sides, and digits may be absent on one side of the comma. A value
// too small for a double reads as zero. Range is judged on the whole number, not on the exponent
// alone: "0,0001e310" has an exponent beyond a double's reach but equals 1e306, so it is read.
TEST(StrToFloat, ReadsTheOriginalsForms)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1,5", 1.5},       {" 1,5 ", 1.5},    {"-1,5", -1.5},   {"+1,5", 1.5},       {"1,", 1},
        {",5", 0.5},        {"1e3", 1000},     {"1E+3", 1000},   {"1,5e-2", 0.015},   {"0,1", 0.1},
        {"007", 7},         {"1e-400", 0},     {"0,0001e310", 1e306},
        {"1234567890123456789", 1234567890123456789.0},
    };
    for (const auto& c : cases) {
        // The comparison is exact, so a parser that is off by the last bit fails here. The
        // throwing and the optional form must give the same value.
        EXPECT_EQ(strToFloat(QString::fromLatin1(c.text), FormatSettings{}), c.expected) << c.text;
        EXPECT_EQ(tryStrToFloat(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
}

// The thousands separator is refused, so text made by formatFloat with grouping, such as
// "1.234,5", does not read back. Overflow ("1e400") is an error although underflow is not, a tab
// does not count as a blank, and digits outside ASCII, like the full-width one at the end, are
// refused.
TEST(StrToFloat, RefusesWhatTheOriginalRefuses)
{
    for (const char* text : {"1.5", "1.234,5", "", " ", "abc", "1e", "1e+", "-", "+", ",", "1e400", "\t1", "- 1",
                             "1 000", "INF", "NAN", "1,5,5", "0x10", "1,5x", "１"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(tryStrToFloat(t), std::nullopt) << text;
        // A try block is used instead of EXPECT_THROW because the message is checked too.
        // ADD_FAILURE is reached only when nothing was thrown.
        try {
            strToFloat(t);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ConversionError& e) {
            // The message quotes the text exactly as given, so for " " the blank stands between
            // the quotes.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é um número válido").arg(t));
        }
    }
}

// The decimal separator replaces the comma rather than adding to it: with a dot set, "1,5" is
// refused.
TEST(StrToFloat, FollowsTheDecimalSeparator)
{
    FormatSettings us;
    us.decimalSeparator = u'.';
    EXPECT_EQ(strToFloat("1.5", us), 1.5);
    EXPECT_EQ(tryStrToFloat("1,5", us), std::nullopt);
    // From here to the end of the test, calls without settings use the dot. The destructor then
    // restores the earlier settings for the tests that follow.
    ScopedFormatSettings scoped(us);
    EXPECT_EQ(strToFloat("2.25"), 2.25);
}

// Callers that catch only the library's base error also get conversion failures. message() holds
// the text as a QString and what() the same text as UTF-8 bytes, compared here by content and not
// by pointer.
TEST(StrToFloat, ErrorIsALibraryError)
{
    try {
        strToFloat("abc");
        FAIL();
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), "'abc' não é um número válido");
        EXPECT_STREQ(e.what(), "'abc' não é um número válido");
    }
}

// Each text goes through both widths. Hexadecimal is taken as a bit pattern, so "$FFFFFFFF" is -1
// in 32 bits but 4294967295 in 64. A sign before it negates the value: "-$10" is -16.
TEST(StrToInt, DecimalAndHexadecimal)
{
    const struct {
        const char* text;
        int expected;
        std::int64_t expected64;  // hexadecimal fills the bits of its type
    } cases[] = {
        {"12", 12, 12},
        {" 12", 12, 12},
        {"+12", 12, 12},
        {"-12", -12, -12},
        {"007", 7, 7},
        {"$FF", 255, 255},
        {"$ff", 255, 255},
        {"0x1F", 31, 31},
        {"0X1f", 31, 31},
        {"-$10", -16, -16},
        {"$FFFFFFFF", -1, 4294967295LL},
        {"$80000000", INT_MIN, 2147483648LL},
        {"2147483647", INT_MAX, INT_MAX},
        {"-2147483648", INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strToInt(QString::fromLatin1(c.text)), c.expected) << c.text;
        EXPECT_EQ(strToInt64(QString::fromLatin1(c.text)), c.expected64) << c.text;
    }
    EXPECT_EQ(strToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(strToInt64("-9223372036854775808"), INT64_MIN);
    // Sixteen F digits set all 64 bits, which is -1, as eight of them do for the 32-bit form.
    EXPECT_EQ(strToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(strToInt64("2147483648"), 2147483648LL);
}

// A blank is accepted before the number but not after it, unlike in strToFloat. "$1FFFFFFFF" needs
// 33 bits and is refused instead of being cut to 32, and a digit of another script does not count
// as a digit.
TEST(StrToInt, RefusesWithTheOriginalsMessage)
{
    for (const char* text : {"12 ", "2147483648", "-2147483649", "", " ", "1,5", "1.0", "1e3", "- 1", "$", "0x",
                             "$1FFFFFFFF", "abc", "+", "12a", "٣"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(tryStrToInt(t), std::nullopt) << text;
        try {
            strToInt(t);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é um número inteiro válido").arg(t));
        }
    }
    // One past each 64-bit limit: the value is refused, not wrapped round to the other end.
    EXPECT_EQ(tryStrToInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(tryStrToInt64("-9223372036854775809"), std::nullopt);
    EXPECT_THROW(strToInt64("x"), ConversionError);
}

}  // namespace
