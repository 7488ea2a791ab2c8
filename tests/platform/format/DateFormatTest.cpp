// Dates and times to text and back, checked against the original platform's results (Brazilian settings).
#include "platform/format/DateFormat.h"
#include "platform/DateTime.h"


#include <gtest/gtest.h>

using zorla::makeDateTime;
using namespace zorla::fmt;

namespace {

// A Tuesday afternoon with every field distinct.
const QDateTime sample(QDate(2024, 3, 5), QTime(14, 7, 9, 45));

TEST(FormatDateTime, Tokens)
{
    const struct {
        const char16_t* pattern;
        const char16_t* expected;
    } cases[] = {
        {u"d dd ddd dddd", u"5 05 ter terça-feira"},
        {u"ddddd", u"05/03/2024"},
        {u"dddddd", u"terça-feira, 5 de março de 2024"},
        {u"aaa aaaa", u"ter terça-feira"},
        {u"m mm mmm mmmm", u"3 03 mar março"},
        {u"yy yyyy y yyy", u"24 2024 24 2024"},
        {u"h hh n nn s ss z zzz", u"14 14 7 07 9 09 45 045"},
        {u"hhh nnn sss", u"14 07 09"},
        {u"DD/MM/YYYY HH:NN", u"05/03/2024 14:07"},
        {u"dd/mm/yyyy hh:nn", u"05/03/2024 14:07"},
        {u"Dd/mM/yY", u"55/33/2424"},  // a token is a run of one same character
        {u"yyyymmdd", u"20240305"},
        {u"c", u"05/03/2024 14:07:09"},
        {u"", u"05/03/2024 14:07:09"},
        {u"t", u"14:07"},
        {u"tt", u"14:07:09"},
        {u"\"dd\" dd", u"dd 05"},
        {u"'Emissão:' dd/mm", u"Emissão: 05/03"},
        {u"dd-mm-yyyy", u"05-03-2024"},
        {u"q [x]", u"q [x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf16(c.pattern), sample, FormatSettings{}),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
}

TEST(FormatDateTime, MinutesAfterAnHour)
{
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"hh:mm", "14:07"},
        {"h mm", "14 07"},         // only letters in between break the link
        {"hh'h'mm", "14h07"},
        {"h:mmm", "14:07"},        // three m after an hour are still minutes, in two digits
        {"hh:nn:ss mm", "14:07:09 03"},
        {"mm:ss", "03:09"},        // no hour before: the month
        {"mm/dd hh:mm", "03/05 14:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.pattern, sample, FormatSettings{}), c.expected) << c.pattern;
}

TEST(FormatDateTime, TwelveHourClock)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    const struct {
        QDateTime value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {sample, "hh am/pm", "02 pm"},
        {sample, "hh AM/PM", "02 PM"},
        {sample, "Am/Pm", "Pm"},
        {sample, "h a/p", "2 p"},
        {sample, "h A/P", "2 P"},
        {sample, "hh:nn ampm", "02:07 PM"},
        {sample, "hh:nn am/pm hh", "02:07 pm 02"},
        {sample, "hh \"am/pm\"", "14 am/pm"},
        {sample, "hh ab", "14 ab"},      // an "a" that is no am/pm token ends the search
        {midnight, "h am/pm", "12 am"},
        {noon, "h am/pm", "12 pm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.pattern, c.value, FormatSettings{}), c.expected) << c.pattern;
}

TEST(FormatDateTime, MidnightNullAndDateOnly)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(formatDateTime("c", midnight, FormatSettings{}), "05/03/2024");
    EXPECT_EQ(formatDateTime("c", midnight.addMSecs(1), FormatSettings{}), "05/03/2024 00:00:00");
    EXPECT_EQ(formatDateTime("c", QDateTime(), FormatSettings{}), "30/12/1899");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", QDate(2024, 3, 5)), "05/03/2024 00:00");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", QDate()), "30/12/1899");
    EXPECT_EQ(formatDateTime("d/m/yyyy yy", QDate(24, 1, 2)), "2/1/0024 24");
}

TEST(FormatDateTime, SeparatorsAndNamesComeFromTheSettings)
{
    FormatSettings fs;
    fs.dateSeparator = u'-';
    fs.timeSeparator = u'.';
    fs.shortDateFormat = "yyyy/mm/dd";
    fs.longMonthNames[2] = "March";
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", sample, fs), "05-03-2024 14.07");
    EXPECT_EQ(formatDateTime("c", sample, fs), "2024-03-05 14.07.09");
    EXPECT_EQ(formatDateTime("mmmm", sample, fs), "March");
    ScopedFormatSettings scoped(fs);
    EXPECT_EQ(formatDateTime("ddddd", sample), "2024-03-05");
}

TEST(FormatDateTime, FormatsThatNameThemselvesStillEnd)
{
    FormatSettings fs;
    fs.shortDateFormat = "dd c";
    fs.longTimeFormat = "tt";
    const QString text = formatDateTime("c", sample, fs);
    EXPECT_TRUE(text.startsWith("05 05 05")) << text.toStdString();
}

TEST(StrToDate, ReadsDayMonthYear)
{
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"15/03/2024", {2024, 3, 15}},
        {"15/3/24", {2024, 3, 15}},
        {"1/2/3", {2003, 2, 1}},
        {" 15 / 03 / 2024 ", {2024, 3, 15}},
        {"29/02/2024", {2024, 2, 29}},
        {"0015/03/2024", {2024, 3, 15}},
        {"15/03/0024", {24, 3, 15}},  // four digits: no century added
        {"31/12/9999", {9999, 12, 31}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strToDate(c.text, FormatSettings{}), c.expected) << c.text;
        EXPECT_EQ(tryStrToDate(c.text), c.expected) << c.text;
    }
    const int year = QDate::currentDate().year();
    EXPECT_EQ(strToDate("15/03"), QDate(year, 3, 15));
    EXPECT_EQ(strToDate("15/03/99").year(), expandTwoDigitYear(99, year, 50));
    EXPECT_EQ(strToDate("15/03/0099").year(), 99);
}

TEST(StrToDate, RefusesWithTheOriginalsMessage)
{
    for (const char* text : {"32/13/2020", "31/02/2024", "29/02/2023", "00/01/2000", "15/00/2000", "15/13/2020",
                             "15-03-2024", "15.03.2024", "15 03 2024", "15/03/12345", "15/03/", "15/03/2024x",
                             "15/03/2024 10:30", "15", "", " ", "abc", "/03/2024", "15/03/0000"}) {
        EXPECT_EQ(tryStrToDate(text), std::nullopt) << text;
        try {
            strToDate(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é uma data válida").arg(text));
        }
    }
}

TEST(StrToDate, OrderAndSeparatorFollowTheSettings)
{
    FormatSettings us;
    us.shortDateFormat = "M/d/yyyy";
    EXPECT_EQ(strToDate("03/15/2024", us), QDate(2024, 3, 15));
    EXPECT_EQ(strToDate("3/15", us), QDate(QDate::currentDate().year(), 3, 15));

    FormatSettings iso;
    iso.shortDateFormat = "yyyy-mm-dd";
    iso.dateSeparator = u'-';
    EXPECT_EQ(strToDate("2024-03-15", iso), QDate(2024, 3, 15));
    EXPECT_EQ(tryStrToDate("2024/03/15", iso), std::nullopt);
    ScopedFormatSettings scoped(iso);
    EXPECT_EQ(strToDate("24-3-15").month(), 3);
}

TEST(StrToDate, TwoDigitYearsFollowTheCenturyWindow)
{
    const struct {
        int year, currentYear, window, expected;
    } cases[] = {
        {30, 2026, 50, 2030}, {75, 2026, 50, 2075}, {76, 2026, 50, 1976}, {99, 2026, 50, 1999},
        {0, 2026, 50, 2000},  {74, 2024, 50, 1974}, {73, 2024, 50, 2073}, {49, 2099, 50, 2049},
        {99, 2026, 0, 2099},  {5, 2026, 10, 2105},  {16, 2026, 10, 2016},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandTwoDigitYear(c.year, c.currentYear, c.window), c.expected)
            << c.year << " in " << c.currentYear << " window " << c.window;
}

TEST(StrToTime, HoursMinutesSecondsAndAmPm)
{
    const struct {
        const char* text;
        QTime expected;
    } cases[] = {
        {"10:30", {10, 30}},        {"10:30:45", {10, 30, 45}}, {"10:30:45,123", {10, 30, 45, 123}},
        {" 9 : 05 ", {9, 5}},       {"10:30 pm", {22, 30}},     {"10:30PM", {22, 30}},
        {"10:30 p", {22, 30}},      {"12:00 am", {0, 0}},       {"12:00 PM", {12, 0}},
        {"11:59:59 AM", {11, 59, 59}}, {"23:59:59", {23, 59, 59}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strToTime(c.text, FormatSettings{}), c.expected) << c.text;

    for (const char* text : {"25:00", "24:00", "10:60", "10:30:60", "10", "10:", "13:00 pm", "0:30 am", "10:30:",
                             "10:30 xm", "10.30", ""}) {
        EXPECT_EQ(tryStrToTime(text), std::nullopt) << text;
        EXPECT_THROW(strToTime(text), ConversionError) << text;
    }
    try {
        strToTime("25:00");
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "'25:00' não é uma hora válida");
    }
}

TEST(StrToDateTime, DateTimeOrBoth)
{
    EXPECT_EQ(strToDateTime("15/03/2024 10:30"), makeDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    EXPECT_EQ(strToDateTime("15/03/2024 10:30:45 pm"), makeDateTime(QDate(2024, 3, 15), QTime(22, 30, 45)));
    EXPECT_EQ(strToDateTime(" 15/03/2024 "), makeDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(strToDateTime("10:30"), makeDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    for (const char* text : {"15/03/2024 25:00", "15/03/2024 10", "31/02/2024 10:30", "15/03/2024 10:30 x", ""}) {
        EXPECT_EQ(tryStrToDateTime(text), std::nullopt) << text;
        try {
            strToDateTime(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é uma data e hora válida").arg(text));
        }
    }
}

TEST(DateRoundTrip, FormattedDatesReadBack)
{
    for (QDate d(1999, 12, 25); d < QDate(2000, 3, 5); d = d.addDays(1)) {
        EXPECT_EQ(strToDate(formatDateTime("dd/mm/yyyy", d)), d);
        EXPECT_EQ(strToDate(formatDateTime("ddddd", d)), d);
    }
    const QDateTime dt(QDate(2024, 2, 29), QTime(23, 59, 58));
    EXPECT_EQ(strToDateTime(formatDateTime("c", dt)), dt);
}

}  // namespace
