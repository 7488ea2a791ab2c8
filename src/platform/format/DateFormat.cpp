/*
 * Writes dates and times by a pattern of letter tokens, and reads them back from text by the
 * separators and field order in FormatSettings. Writing goes through one DateTimeWriter per call,
 * whose output and 12-hour state are shared by nested formats. Reading moves a Scanner over the
 * text: scanDate and scanTime take their parts in turn, and the tryStrTo functions accept the
 * result only if nothing but blanks is left. The strTo functions add an exception to these, and
 * the overloads without settings use formatSettings().
 */
#include "platform/format/DateFormat.h"
#include "platform/PlatformText.h"
#include "platform/DateTime.h"

namespace zorla::fmt {

namespace {

// ---- formatDateTime ---------------------------------------------------------------------------------------

QChar upperAsciiChar(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool startsWithNoCase(QStringView s, qsizetype at, QStringView what)
{
    return s.mid(at).startsWith(what, Qt::CaseInsensitive);
}

// Holds the settings by reference, so they must outlive it. An invalid value is written as
// zeroDate() at midnight, not refused.
class DateTimeWriter {
public:
    DateTimeWriter(const QDateTime& value, const FormatSettings& fs) : fs_(fs)
    {
        date_ = value.isValid() ? value.date() : zeroDate();
        time_ = value.isValid() ? value.time() : QTime(0, 0);
    }

    QString result() const { return out_; }

    // One level of the pattern; the date and time formats that tokens like "c" stand for nest a level. Settings
    // whose formats name one another would nest without end: past a few levels they print nothing.
    void write(QStringView p)
    {
        // Four levels are written, the caller's pattern being the first; a fifth is dropped. A
        // short date format of "c", which names itself, therefore ends.
        if (depth_ > 3)
            return;
        ++depth_;
        writeLevel(p);
        --depth_;
    }

private:
    void writeLevel(QStringView p)
    {
        // The last letter token, which tells minutes from months: in "hh:mm" the "mm" follows an
        // hour and means minutes. Separators and quoted text do not change it, and each nested
        // format starts afresh.
        QChar lastToken = u' ';
        qsizetype i = 0;
        while (i < p.size()) {
            const QChar starter = p[i];
            QChar token = upperAsciiChar(starter);
            if (token >= u'A' && token <= u'Z') {
                // Only the first "m" run after an hour is minutes: it is recorded as N, so in
                // "hh:mm mm" the second one is the month.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // A run is the same character in the same case, so "MMmm" is two tokens of two
            // letters, not one of four.
            qsizetype count = 1;
            while (i + count < p.size() && p[i + count] == starter)
                ++count;

            switch (token.unicode()) {
            // One or two letters give two digits, 2026 as "26"; three or more give four, the year
            // 987 as "0987".
            case u'Y':
                if (count <= 2)
                    number(date_.year() % 100, 2);
                else
                    number(date_.year(), 4);
                i += count;
                break;
            case u'M':
                // The run's length is the width: March is "3" for "m" and "03" for "mm". Three
                // letters give the short name, more give the long one.
                if (count <= 2)
                    number(date_.month(), int(count));
                else
                    out_ += (count == 3 ? fs_.shortMonthNames : fs_.longMonthNames)[date_.month() - 1];
                i += count;
                break;
            case u'D':
                if (count <= 2)
                    number(date_.day(), int(count));
                else if (count == 3)
                    out_ += shortDayName();
                else if (count == 4)
                    out_ += longDayName();
                else if (count == 5)
                    write(fs_.shortDateFormat);
                else
                    write(fs_.longDateFormat);
                i += count;
                break;
            case u'H': {
                // The hour is written before its am/pm token is reached, so the pattern is
                // searched ahead. At 15:05, "hh:nn am/pm" gives "03:05 pm", while "hh:nn" alone
                // gives "15:05".
                if (amPmFollows(p, i + count))
                    twelveHour_ = true;
                int h = time_.hour();
                // Midnight and noon both show as 12; 13 to 23 become 1 to 11.
                if (twelveHour_)
                    h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                number(h, count > 2 ? 2 : int(count));
                i += count;
                break;
            }
            case u'N':
                number(time_.minute(), count > 2 ? 2 : int(count));
                i += count;
                break;
            case u'S':
                number(time_.second(), count > 2 ? 2 : int(count));
                i += count;
                break;
            case u'Z':
                // A single "z" writes 7 ms as "7"; two or more write "007".
                number(time_.msec(), count == 1 ? 1 : 3);
                i += count;
                break;
            case u'T':
                write(count == 1 ? fs_.shortTimeFormat : fs_.longTimeFormat);
                i += count;
                break;
            case u'C':
                write(fs_.shortDateFormat);
                // At exactly midnight, milliseconds included, only the date is written. A longer
                // run of "c" still writes it once.
                if (time_ != QTime(0, 0)) {
                    out_ += u' ';
                    write(fs_.longTimeFormat);
                }
                i += count;
                break;
            case u'A':
                // These tokens are not runs of one letter, so amPm measures them itself and count
                // is not used.
                i += amPm(p, i);
                break;
            case u'/':
                // A null separator prints nothing, though the "/" is still consumed.
                if (!fs_.dateSeparator.isNull())
                    out_ += fs_.dateSeparator;
                ++i;
                break;
            case u':':
                if (!fs_.timeSeparator.isNull())
                    out_ += fs_.timeSeparator;
                ++i;
                break;
            case u'"':
            case u'\'': {
                // The text up to the same kind of quote is copied as it stands, so the other kind
                // may appear inside. Without a closing quote the rest of the pattern is taken; i
                // then passes the end and the loop stops.
                qsizetype end = p.indexOf(starter, i + 1);
                if (end < 0)
                    end = p.size();
                out_ += p.mid(i + 1, end - i - 1);
                i = end + 1;
                break;
            }
            default:
                out_ += starter;
                ++i;
                break;
            }
        }
    }

    void number(int value, int width) { out_ += QString::number(value).rightJustified(width, u'0'); }

    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others as
    // they are.
    int dayIndex() const { return date_.dayOfWeek() % 7; }  // Sunday first
    const QString& shortDayName() const { return fs_.shortDayNames[dayIndex()]; }
    const QString& longDayName() const { return fs_.longDayNames[dayIndex()]; }

    // The length of the am/pm token at this place, or 0 when the "a" there is something else. amPm
    // tells the forms apart by this length, so the three lengths must stay different.
    static int amPmLength(QStringView p, qsizetype at)
    {
        if (startsWithNoCase(p, at, u"am/pm"))
            return 5;
        if (startsWithNoCase(p, at, u"a/p"))
            return 3;
        if (startsWithNoCase(p, at, u"ampm"))
            return 4;
        return 0;
    }

    // An hour is on the 12-hour clock when an am/pm token comes after it before the next hour token.
    static bool amPmFollows(QStringView p, qsizetype from)
    {
        bool quoted = false;
        // Starts after the hour's own run. The first "h" or "a" outside quotes decides, whatever
        // comes later.
        for (qsizetype j = from; j < p.size(); ++j) {
            const QChar c = p[j];
            if (c == u'"' || c == u'\'')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == u'h' || c == u'H')
                return false;
            else if (c == u'a' || c == u'A')
                return amPmLength(p, j) > 0;
        }
        return false;
    }

    // The tokens starting with "a"; returns how many characters they take.
    int amPm(QStringView p, qsizetype i)
    {
        const bool pm = time_.hour() >= 12;
        switch (amPmLength(p, i)) {
        case 5:
            out_ += p.mid(pm ? i + 3 : i, 2);  // as the pattern writes it: "AM/PM", "am/pm", "Am/Pm"
            twelveHour_ = true;
            return 5;
        case 3:
            out_ += p[pm ? i + 2 : i];
            twelveHour_ = true;
            return 3;
        case 4:
            out_ += pm ? fs_.timePMString : fs_.timeAMString;
            twelveHour_ = true;
            return 4;
        }
        // The longer run is tested first, since "aaaa" also starts with "aaa". An "a" that fits no
        // token is copied as written, one character at a time.
        if (startsWithNoCase(p, i, u"aaaa")) {
            out_ += longDayName();
            return 4;
        }
        if (startsWithNoCase(p, i, u"aaa")) {
            out_ += shortDayName();
            return 3;
        }
        out_ += p[i];
        return 1;
    }

    const FormatSettings& fs_;
    QDate date_;
    QTime time_;
    QString out_;
    bool twelveHour_ = false;  // once an am/pm token is met, later hours of the same call follow it
    int depth_ = 0;
};

// ---- reading dates and times ------------------------------------------------------------------------------

class Scanner {
public:
    explicit Scanner(QStringView s) : s_(s) {}

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_] == u' ')
            ++pos_;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos_ == s_.size();
    }
    qsizetype pos() const { return pos_; }
    void setPos(qsizetype p) { pos_ = p; }

    // Digits while the number stays below 1000, so a fifth digit is left behind and fails what follows.
    bool number(int& value, int& length)
    {
        skipBlanks();
        value = 0;
        length = 0;
        // The bound keeps the value at 9999 or less, so it cannot overflow. Leading zeros do not
        // count towards it: "000012" is read whole, as 12 with length 6.
        while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9' && value < 1000) {
            value = value * 10 + (s_[pos_].unicode() - '0');
            ++pos_;
            ++length;
        }
        return length > 0;
    }

    bool character(QChar c)
    {
        skipBlanks();
        // A null separator in the settings matches nothing, not even a null character in the text.
        if (pos_ < s_.size() && s_[pos_] == c && !c.isNull()) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool word(const QString& w)
    {
        skipBlanks();
        // An empty word would match anywhere, so it is refused: settings with no am/pm texts must
        // not turn every time into a morning one.
        if (!w.isEmpty() && s_.mid(pos_).startsWith(w, Qt::CaseInsensitive)) {
            pos_ += w.size();
            return true;
        }
        return false;
    }

private:
    QStringView s_;
    qsizetype pos_ = 0;
};

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y in the format decides, and the rest is not looked at: "yyyy-mm-dd" gives
// YMD. A format with none of them counts as day first.
DateOrder dateOrder(const QString& shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        switch (upperAsciiChar(c).unicode()) {
        case u'D':
            return DateOrder::DMY;
        case u'M':
            return DateOrder::MDY;
        case u'Y':
            return DateOrder::YMD;
        }
    }
    return DateOrder::DMY;
}

// Takes two numbers and, when a second separator follows, a third that is then required: "05/03/"
// fails. With two numbers, "05/03" is 5 March of the current year in a day-first format and 3 May
// in the others.
std::optional<QDate> scanDate(Scanner& sc, const FormatSettings& fs)
{
    int n1, n2, n3, l1, l2, l3;
    if (!(sc.number(n1, l1) && sc.character(fs.dateSeparator) && sc.number(n2, l2)))
        return std::nullopt;
    const DateOrder order = dateOrder(fs.shortDateFormat);
    // Asked only when the text leaves the year out or gives two digits.
    const auto currentYear = [] { return currentDate().year(); };
    int y, m, d, yearLength;
    if (sc.character(fs.dateSeparator)) {
        if (!sc.number(n3, l3))
            return std::nullopt;
        switch (order) {
        case DateOrder::DMY: d = n1, m = n2, y = n3, yearLength = l3; break;
        case DateOrder::MDY: m = n1, d = n2, y = n3, yearLength = l3; break;
        case DateOrder::YMD: y = n1, m = n2, d = n3, yearLength = l1; break;
        }
        // The digits typed decide, not the value: "26" is expanded, while "0026" stays the year 26
        // of the first century.
        if (yearLength <= 2)
            y = expandTwoDigitYear(y, currentYear(), fs.twoDigitYearCenturyWindow);
    } else {
        y = currentYear();
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    // Checked after the expansion, so it sees the final year. A day the month does not have, such
    // as 30 February, fails here too.
    if (y < 1 || y > 9999 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

// Hour and minute are required, seconds and milliseconds optional; but a separator, once read,
// must be followed by its number.
std::optional<QTime> scanTime(Scanner& sc, const FormatSettings& fs)
{
    int hour, minute, second = 0, msec = 0, len;
    if (!(sc.number(hour, len) && sc.character(fs.timeSeparator) && sc.number(minute, len)))
        return std::nullopt;
    if (sc.character(fs.timeSeparator)) {
        if (!sc.number(second, len))
            return std::nullopt;
        // The digits count milliseconds and are not a decimal fraction: with a point as the
        // separator, "10:20:30.5" gives 5 ms and "10:20:30.500" gives 500.
        if (sc.character(fs.decimalSeparator) && !sc.number(msec, len))
            return std::nullopt;
    }
    int base = -1;
    // "AM" is tried before "A", which would otherwise take the first letter and leave an "M" that
    // fails the end of the text. The same holds for "PM" and "P".
    if (sc.word(fs.timeAMString) || sc.word(QStringLiteral("AM")) || sc.word(QStringLiteral("A")))
        base = 0;
    else if (sc.word(fs.timePMString) || sc.word(QStringLiteral("PM")) || sc.word(QStringLiteral("P")))
        base = 12;
    if (base >= 0) {
        // With an am/pm mark the hour must be 1 to 12. The remainder then makes 12 AM hour 0 and
        // 12 PM hour 12, and 3 PM becomes 15.
        if (hour == 0 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + base;
    }
    if (!QTime::isValid(hour, minute, second, msec))
        return std::nullopt;
    return QTime(hour, minute, second, msec);
}

}  // namespace

// ---- formatDateTime ---------------------------------------------------------------------------------------

QString formatDateTime(const QString& pattern, const QDateTime& value, const FormatSettings& settings)
{
    DateTimeWriter w(value, settings);
    // An empty pattern stands for "c", the short date with the time when there is one.
    w.write(pattern.isEmpty() ? QStringView(u"c") : QStringView(pattern));
    return w.result();
}

QString formatDateTime(const QString& pattern, const QDateTime& value)
{
    return formatDateTime(pattern, value, formatSettings());
}

QString formatDateTime(const QString& pattern, const QDate& value, const FormatSettings& settings)
{
    // An invalid date is passed on as an invalid QDateTime, which the writer shows as zeroDate().
    return formatDateTime(pattern, value.isValid() ? makeDateTime(value, QTime(0, 0)) : QDateTime(), settings);
}

QString formatDateTime(const QString& pattern, const QDate& value)
{
    return formatDateTime(pattern, value, formatSettings());
}

// ---- reading ----------------------------------------------------------------------------------------------

int expandTwoDigitYear(int year, int currentYear, int window)
{
    // The first year of the hundred that two digits can mean. With 2026 and a window of 50 it is
    // 1976: 76 becomes 1976, and 75 becomes 1975, which lies before it and moves to 2075. With a
    // window of 0 the current century is kept, so 99 gives 2099.
    const int base = currentYear - window;
    year += base / 100 * 100;
    if (window > 0 && year < base)
        year += 100;
    return year;
}

std::optional<QDate> tryStrToDate(const QString& text, const FormatSettings& settings)
{
    Scanner sc(text);
    const auto date = scanDate(sc, settings);
    // Text left after the date makes it fail, so a date with a time is refused here; blanks at the
    // end are accepted.
    return date && sc.atEnd() ? date : std::nullopt;
}

std::optional<QTime> tryStrToTime(const QString& text, const FormatSettings& settings)
{
    Scanner sc(text);
    const auto time = scanTime(sc, settings);
    return time && sc.atEnd() ? time : std::nullopt;
}

// Accepts a date, a date and a time, or a time alone, which gets zeroDate() as its day. The year
// may be left out before a time too, as in "05/03 14:30".
std::optional<QDateTime> tryStrToDateTime(const QString& text, const FormatSettings& settings)
{
    Scanner sc(text);
    if (const auto date = scanDate(sc, settings)) {
        if (sc.atEnd())
            return makeDateTime(*date, QTime(0, 0));
        if (const auto time = scanTime(sc, settings); time && sc.atEnd())
            return makeDateTime(*date, *time);
        // Once a date has been read the text is not tried again as a time: what follows must be a
        // whole time or the text fails.
        return std::nullopt;
    }
    // Starts again from the beginning of the text, since the failed attempt at a date has moved
    // the scanner: "10:30" loses its "10" to scanDate before the date separator is missed.
    if (const auto time = tryStrToTime(text, settings))
        return makeDateTime(zeroDate(), *time);
    return std::nullopt;
}

std::optional<QDate> tryStrToDate(const QString& text) { return tryStrToDate(text, formatSettings()); }
std::optional<QTime> tryStrToTime(const QString& text) { return tryStrToTime(text, formatSettings()); }
std::optional<QDateTime> tryStrToDateTime(const QString& text) { return tryStrToDateTime(text, formatSettings()); }

// For callers that treat a bad text as an error: the same reading as tryStrToDate, with a
// ConversionError that quotes the text in place of an empty result.
QDate strToDate(const QString& text, const FormatSettings& settings)
{
    if (const auto v = tryStrToDate(text, settings))
        return *v;
    throw ConversionError(platformText(PlatformMsg::InvalidDate).arg(text));
}

QTime strToTime(const QString& text, const FormatSettings& settings)
{
    if (const auto v = tryStrToTime(text, settings))
        return *v;
    throw ConversionError(platformText(PlatformMsg::InvalidTime).arg(text));
}

QDateTime strToDateTime(const QString& text, const FormatSettings& settings)
{
    if (const auto v = tryStrToDateTime(text, settings))
        return *v;
    throw ConversionError(platformText(PlatformMsg::InvalidDateTime).arg(text));
}

QDate strToDate(const QString& text) { return strToDate(text, formatSettings()); }
QTime strToTime(const QString& text) { return strToTime(text, formatSettings()); }
QDateTime strToDateTime(const QString& text) { return strToDateTime(text, formatSettings()); }

}  // namespace zorla::fmt
