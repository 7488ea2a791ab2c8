#pragma once
// Dates and times to text and back, by the original platform's rules (FormatDateTime, StrToDate,
// StrToTime, StrToDateTime).

#include "platform/format/ConversionError.h"
#include "platform/format/FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace zorla::fmt {

// Formats a date and time with the original's pattern tokens. Letters are case-insensitive; a run of the
// same character is one token:
//   d dd          day, 1 or 2 digits          ddd dddd   short / long day name
//   ddddd         the short date format        dddddd     the long date format
//   aaa aaaa      short / long day name
//   m mm          month, 1 or 2 digits; minutes instead right after an h or hh token (only other letters
//                 in between break that: "hh:mm" shows minutes, "hh:nn:ss mm" the month)
//   mmm mmmm      short / long month name
//   yy yyyy       year in 2 or 4 digits (y is yy, yyy is yyyy)
//   h hh          hour, 1 or 2 digits; 12-hour when an am/pm token follows before the next h
//   n nn  s ss    minutes, seconds, 1 or 2 digits
//   z zzz         milliseconds, without or with leading zeros
//   am/pm a/p     "am" or "pm", "a" or "p", in the letter case the pattern uses
//   ampm          the settings' timeAMString or timePMString
//   c             the short date format, then a blank and the long time format unless it is midnight exactly
//   t tt          the short / long time format
//   / :           the settings' date / time separator
//   "..." '...'   literal text; any other character is copied as it stands
// An empty pattern is "c". An invalid QDateTime formats as the original's zero date, 30/12/1899 00:00,
// as a NULL date field read as a date did there.
QString formatDateTime(const QString& pattern, const QDateTime& value);
QString formatDateTime(const QString& pattern, const QDateTime& value, const FormatSettings& settings);
QString formatDateTime(const QString& pattern, const QDate& value);
QString formatDateTime(const QString& pattern, const QDate& value, const FormatSettings& settings);

// Reads a date in the short date format's order (day, month, year for "dd/mm/yyyy") with the settings' date
// separator, blanks allowed around the numbers. Each number has 1 to 4 digits (leading zeros aside); a year of
// 1 or 2 digits is placed by expandTwoDigitYear, a missing year ("15/03") is the current one. The date must
// exist ("31/02/2024" does not). Throws ConversionError "'<text>' não é uma data válida".
QDate strToDate(const QString& text);
QDate strToDate(const QString& text, const FormatSettings& settings);
std::optional<QDate> tryStrToDate(const QString& text);
std::optional<QDate> tryStrToDate(const QString& text, const FormatSettings& settings);

// Reads h:n, h:n:s or h:n:s<decimal separator>zzz with the settings' time separator, optionally followed by
// "AM"/"PM", "A"/"P" or the settings' am/pm strings (any case). Throws "'<text>' não é uma hora válida".
QTime strToTime(const QString& text);
QTime strToTime(const QString& text, const FormatSettings& settings);
std::optional<QTime> tryStrToTime(const QString& text);
std::optional<QTime> tryStrToTime(const QString& text, const FormatSettings& settings);

// A date, a date followed by a time, or a time alone (on the zero date, 30/12/1899).
// Throws "'<text>' não é uma data e hora válida".
QDateTime strToDateTime(const QString& text);
QDateTime strToDateTime(const QString& text, const FormatSettings& settings);
std::optional<QDateTime> tryStrToDateTime(const QString& text);
std::optional<QDateTime> tryStrToDateTime(const QString& text, const FormatSettings& settings);

// A year written with one or two digits, placed in the hundred years that begin `window` years before
// currentYear (window 50 in 2026: 76 is 1976, 75 is 2075). A window of 0 or less keeps the current century.
int expandTwoDigitYear(int year, int currentYear, int window);

// The zero of the original's date arithmetic, the date of a time alone.
inline QDate zeroDate() { return QDate(1899, 12, 30); }

}  // namespace zorla::fmt
