#pragma once
// The separators, date and time formats and month and day names that the library's number and date routines
// use, with the original platform's Brazilian defaults. The library keeps its own copy: it never reads or
// changes the system locale or QLocale::setDefault, as the original library kept its own copy of the runtime's
// settings apart from the host's.

#include <QChar>
#include <QString>

#include <array>

namespace zorla::fmt {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';  // a null QChar turns digit grouping off
    QChar dateSeparator = u'/';      // what "/" prints in date patterns and what strToDate expects
    QChar timeSeparator = u':';      // what ":" prints in date patterns and what strToTime expects

    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");  // also gives strToDate its day-month-year order
    QString longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");  // the "ampm" pattern token
    QString timePMString = QStringLiteral("PM");

    std::array<QString, 12> shortMonthNames{
        QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
        QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
        QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    std::array<QString, 12> longMonthNames{
        QStringLiteral("janeiro"),  QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),    QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),    QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"),  QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    // Sunday first, as the original platform counts the days of the week.
    std::array<QString, 7> shortDayNames{
        QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
        QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb")};
    std::array<QString, 7> longDayNames{
        QStringLiteral("domingo"),      QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"),
        QStringLiteral("quarta-feira"), QStringLiteral("quinta-feira"),  QStringLiteral("sexta-feira"),
        QStringLiteral("sábado")};

    // A two-digit year read by strToDate falls within the hundred years starting this many years before the
    // current one (50 in 2026: 76..99 are 1976..1999, 00..75 are 2000..2075).
    int twoDigitYearCenturyWindow = 50;
};

// The process-wide settings every routine uses unless given its own. Set once at start-up (or by a test);
// the routines only read it, and it is not guarded for writes while other threads format.
FormatSettings& formatSettings();

// Replaces the process-wide settings for its lifetime (tests).
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& replacement) : saved_(formatSettings())
    {
        formatSettings() = replacement;
    }
    ~ScopedFormatSettings() { formatSettings() = saved_; }
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

}  // namespace zorla::fmt
