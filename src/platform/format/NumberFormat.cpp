/*
 * Turns doubles into text, by a pattern or in a general form, and text back into doubles and
 * integers. For a pattern, formatFloat reduces the value to decimal digits and picks a section by
 * sign; Section counts the placeholders, renderFixed or renderScientific rounds the digits to fit,
 * and applySection walks the section again to place them. Section and applySection must therefore
 * read quotes, points and exponents alike. Parsing runs through parseFloat and parseInt, whose
 * empty result the throwing functions turn into ConversionError.
 */
#include "platform/format/NumberFormat.h"
#include "platform/PlatformText.h"

#include "platform/format/Decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zorla::fmt {

namespace {

// ---- the pattern of formatFloat --------------------------------------------------------------------------

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// An E counts as an exponent only with a sign right after it, so the E in "0 EUR" stays literal
// text. The caller guarantees that i is inside s.
bool isExponentAt(QStringView s, qsizetype i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// What one section of a pattern asks for.
struct Section {
    QStringView text;
    int intPlaces = 0;       // 0 and # before the decimal point
    int fracPlaces = 0;      // 0 and # after it
    int minIntDigits = 0;    // integer placeholders from the first 0 on
    int minFracDigits = 0;   // fraction placeholders up to the last 0
    bool grouping = false;
    bool scientific = false;
    int minExpDigits = 0;

    // Counts placeholders in one pass without looking at the value. "#,##0.0#" gives intPlaces 4,
    // minIntDigits 1, fracPlaces 2 and minFracDigits 1, with grouping on.
    explicit Section(QStringView s) : text(s)
    {
        int firstIntZero = -1;
        bool afterPoint = false;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (isQuote(c)) {
                i = s.indexOf(c, i + 1);
                if (i < 0)
                    break;
            } else if (c == u'0' || c == u'#') {
                if (afterPoint) {
                    ++fracPlaces;
                    if (c == u'0')
                        minFracDigits = fracPlaces;
                } else {
                    if (c == u'0' && firstIntZero < 0)
                        firstIntZero = intPlaces;
                    ++intPlaces;
                }
            } else if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                grouping = true;
            } else if (!scientific && isExponentAt(s, i)) {
                scientific = true;
                // Steps onto the sign, so that the zeros after it count as exponent digits rather
                // than as placeholders. At most four are taken; a fifth is a placeholder again.
                i += 1;
                while (minExpDigits < 4 && i + 1 < s.size() && s[i + 1] == u'0') {
                    ++minExpDigits;
                    ++i;
                }
            }
        }
        // A 0 forces every integer place to its right to print, even those written #: "0##" has a
        // minimum of 3.
        if (firstIntZero >= 0)
            minIntDigits = intPlaces - firstIntZero;
    }
};

// The digits a section prints, worked out before the pattern is walked.
struct Rendering {
    std::string intDigits;   // without leading zeros beyond the minimum; may be empty ("#" on 0)
    std::string fracDigits;  // trailing zeros trimmed down to the minimum
    bool negativeExponent = false;
    std::string expDigits;   // scientific only
};

Rendering renderFixed(const Section& sec, Decimal d)
{
    // The exponent counts the digits before the point, so this sum is the number of significant
    // digits the section can show. For 1234.567 and two decimals it is 4 + 2, giving 1234.57. For
    // 0.005 (digit 5, exponent -2) it is 0, and the rounding carries to 0.01.
    d.roundToSignificant(d.exponent + sec.fracPlaces);
    Rendering r;
    // Rounding may have raised the exponent, so it is read only now: 9.99 with one decimal has
    // become 10.0, with two integer digits. An exponent of zero or less leaves the integer part
    // empty.
    for (int i = 0; i < d.exponent; ++i)
        r.intDigits += d.digitAt(i);
    if (int(r.intDigits.size()) < sec.minIntDigits)
        r.intDigits.insert(0, sec.minIntDigits - r.intDigits.size(), '0');
    for (int j = 0; j < sec.fracPlaces; ++j)
        r.fracDigits += d.digitAt(d.exponent + j);
    while (int(r.fracDigits.size()) > sec.minFracDigits && r.fracDigits.back() == '0')
        r.fracDigits.pop_back();
    return r;
}

// Fills every integer placeholder with a digit, so the exponent depends on how many the pattern
// has: 1234.5 gives 1,23E+03 with "0.00E+00" and 12,35E+02 with "00.00E+00".
Rendering renderScientific(const Section& sec, Decimal d)
{
    const int places = sec.intPlaces + sec.fracPlaces;
    d.roundToSignificant(std::max(places, 1));
    Rendering r;
    for (int i = 0; i < sec.intPlaces; ++i)
        r.intDigits += d.digitAt(i);
    for (int j = 0; j < sec.fracPlaces; ++j)
        r.fracDigits += d.digitAt(sec.intPlaces + j);
    while (int(r.fracDigits.size()) > sec.minFracDigits && r.fracDigits.back() == '0')
        r.fracDigits.pop_back();
    // Taken after the rounding, which may have carried: 9.999 with "0.0E+0" became 10, so the
    // exponent is 2 - 1 and the text 1,0E+1. Zero has no magnitude and gets exponent 0.
    const int exponent = d.isZero() ? 0 : d.exponent - sec.intPlaces;
    r.negativeExponent = exponent < 0;
    r.expDigits = std::to_string(std::abs(exponent));
    if (int(r.expDigits.size()) < sec.minExpDigits)
        r.expDigits.insert(0, sec.minExpDigits - r.expDigits.size(), '0');
    return r;
}

// Walks the section, placing the digits at their placeholders and copying everything else.
QString applySection(const Section& sec, const Rendering& r, bool minus, const FormatSettings& fs)
{
    QString out;
    if (minus)
        out += u'-';
    const bool grouping = sec.grouping && !sec.scientific && !fs.thousandSeparator.isNull();
    const int nInt = int(r.intDigits.size());
    auto putIntDigit = [&](int place) {  // place counts from the units digit, 1-based
        out += QChar::fromLatin1(r.intDigits[nInt - place]);
        // The separator follows places 4, 7, 10 and so on, so 1234567 becomes 1.234.567.
        if (grouping && place > 1 && (place - 1) % 3 == 0)
            out += fs.thousandSeparator;
    };
    bool intDone = false;
    // Called at the first integer placeholder, the point or the exponent, whichever comes first;
    // intDone makes later calls do nothing. For 1234 and "0" it prints 123, leaving the 4 to the
    // placeholder.
    auto putExcessDigits = [&] {  // the digits that have no placeholder of their own
        if (intDone)
            return;
        intDone = true;
        for (int place = nInt; place > sec.intPlaces; --place)
            putIntDigit(place);
    };

    int intSeen = 0;
    int fracSeen = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    const QStringView s = sec.text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isQuote(c)) {
            qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                end = s.size();
            out += s.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (!afterPoint) {
                putExcessDigits();
                const int place = sec.intPlaces - intSeen++;
                if (place <= nInt)
                    putIntDigit(place);
            } else {
                if (fracSeen < int(r.fracDigits.size()))
                    out += QChar::fromLatin1(r.fracDigits[fracSeen]);
                ++fracSeen;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                putExcessDigits();
                // Without fraction digits the separator goes too: 5 with "0.##" is "5", not "5,".
                if (!r.fracDigits.empty())
                    out += fs.decimalSeparator;
            }
        } else if (c == u',') {
            // grouping only
        } else if (sec.scientific && !exponentDone && isExponentAt(s, i)) {
            exponentDone = true;
            putExcessDigits();
            out += c;
            // "E+" prints the sign in both directions, "E-" only when the exponent is negative.
            if (s[i + 1] == u'+' || r.negativeExponent)
                out += r.negativeExponent ? u'-' : u'+';
            out += QString::fromLatin1(r.expDigits);
            i += 1;
            for (int k = 0; k < sec.minExpDigits; ++k)
                ++i;
        } else {
            out += c;
        }
    }
    // With neither an integer placeholder nor a point, the digits may not have been placed yet;
    // they then follow the literal text.
    if (sec.intPlaces == 0 && !afterPoint)
        putExcessDigits();
    return out;
}

// Splits at the semicolons outside quotes; a pattern has at most three sections.
std::array<QStringView, 3> splitSections(QStringView pattern, int& count)
{
    std::array<QStringView, 3> sections;
    count = 0;
    qsizetype start = 0;
    // The index runs to pattern.size() inclusive so that the end closes the last section; an empty
    // pattern yields one empty section. Whatever follows a third semicolon is dropped.
    for (qsizetype i = 0; i <= pattern.size() && count < 3; ++i) {
        if (i == pattern.size() || pattern[i] == u';') {
            sections[count++] = pattern.mid(start, i - start);
            start = i + 1;
        } else if (isQuote(pattern[i])) {
            const qsizetype end = pattern.indexOf(pattern[i], i + 1);
            i = end < 0 ? pattern.size() - 1 : end;
        }
    }
    return sections;
}

QString specialValue(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---- text to number ---------------------------------------------------------------------------------------

std::optional<double> parseFloat(const QString& text, const FormatSettings& fs)
{
    // Only the blank character is skipped, here and at the end. The thousand separator is not
    // accepted, so with the default settings "1.234,5" is refused at the dot.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    std::string ascii;  // the number rewritten in the C form that from_chars reads
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        // from_chars takes no leading plus, so only a minus is copied.
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    int intDigits = 0;       // significant digits before the separator, for the overflow check
    bool leading = true;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        if (text[i] != u'0')
            leading = false;
        if (!leading)
            ++intDigits;
        ascii += char(text[i].unicode());
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == fs.decimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            ascii += char(text[i].unicode());
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        bool negative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negative = text[i] == u'-';
            ascii += char(text[i].unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            // Stops growing at six digits, so a long run of exponent digits cannot overflow; ascii
            // keeps all of them for from_chars.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - '0');
            ascii += char(text[i].unicode());
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    const char* first = ascii.data();
    const char* last = first + ascii.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is refused. A mantissa like 0.000123 has no
        // integer digits, so its magnitude is set by the exponent alone.
        if (intDigits + exponent < 0)
            return ascii.front() == '-' ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != last || std::isinf(value))
        return std::nullopt;
    return value;
}

// Integers: decimal must fit the type; hexadecimal may fill its bits, as the original's Val does.
template <typename Int>
std::optional<Int> parseInt(const QString& text)
{
    using U = std::make_unsigned_t<Int>;
    // Blanks are skipped only in front: "12 " is refused, unlike in parseFloat.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    // Decimal negatives reach one further than positives: for int the limit is 2147483647, or
    // 2147483648 after a minus.
    const U limit = base == 16 ? std::numeric_limits<U>::max()
                               : U(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    U value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Tests before multiplying, because the unsigned product would wrap. For "2147483648" as
        // an int the last step compares 214748364 with (2147483647 - 8) / 10 = 214748363 and
        // refuses; after a minus the limit is one higher and it passes.
        if (value > (limit - U(digit)) / U(base))
            return std::nullopt;
        value = value * U(base) + U(digit);
    }
    if (negative)
        value = U(0) - value;
    return Int(value);  // two's complement: "$FFFFFFFF" is -1
}

}  // namespace

// ---- formatFloat ------------------------------------------------------------------------------------------

QString formatFloat(const QString& pattern, double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return specialValue(value);
    int count = 0;
    const auto sections = splitSections(pattern, count);
    if (pattern.isEmpty())
        return floatToStr(value, fs);

    // The reduction to 15 significant digits comes before the section's own rounding. The double
    // nearest 1.005 lies slightly below it, but becomes exactly 1.005 here and then 1.01 with two
    // decimals.
    const Decimal exact = Decimal::fromDouble(value);
    auto hasSection = [&](int k) { return k < count && !sections[k].isEmpty(); };

    // The sign picks the section, then the digits that section keeps decide whether the value is zero.
    int chosen = exact.isZero() ? (hasSection(2) ? 2 : 0) : (exact.negative && hasSection(1) ? 1 : 0);
    // Runs at most twice: a result that rounds to zero moves on to the third section if there is
    // one, otherwise from the second to the first. With "0.00;(0.00)" the value -0.001 prints 0,00
    // without parentheses.
    for (;;) {
        const Section sec(sections[chosen]);
        // From 1E18 up a fixed section is ignored and the general form is used; a scientific
        // section still applies.
        if (!sec.scientific && exact.exponent > 18)
            return floatToStr(value, fs);
        const Rendering r = sec.scientific ? renderScientific(sec, exact) : renderFixed(sec, exact);
        const bool zero = r.intDigits.find_first_not_of('0') == std::string::npos &&
                          r.fracDigits.find_first_not_of('0') == std::string::npos;
        if (zero && chosen != 2 && hasSection(2)) {
            chosen = 2;
            continue;
        }
        if (zero && chosen == 1) {
            chosen = 0;  // zero prints with the positive section, never as a negative
            continue;
        }
        // Only the first section gets an automatic minus; a negative section must write its own
        // sign or parentheses.
        return applySection(sec, r, exact.negative && chosen == 0 && !zero, fs);
    }
}

QString formatFloat(const QString& pattern, double value)
{
    return formatFloat(pattern, value, formatSettings());
}

// ---- floatToStr -------------------------------------------------------------------------------------------

QString floatToStr(double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return specialValue(value);
    const Decimal d = Decimal::fromDouble(value);
    // Tested before the sign, so negative zero prints as 0.
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += u'-';
    const int n = int(d.digits.size());
    // The exponent counts from 0.d1d2..., so 1E15 has 16 and takes the E form, while
    // 123456789012345 has 15 and stays plain. At the small end 0.00001 has -4 and stays plain, and
    // 0.000001 becomes 1E-6.
    if (d.exponent > Decimal::precision || d.exponent < -4) {
        out += QChar::fromLatin1(d.digits[0]);
        if (n > 1) {
            out += fs.decimalSeparator;
            out += QString::fromLatin1(d.digits.data() + 1, n - 1);
        }
        out += u'E';
        out += QString::number(d.exponent - 1);
        return out;
    }
    if (d.exponent <= 0) {
        out += u'0';
        out += fs.decimalSeparator;
        out += QString(-d.exponent, u'0');
        out += QString::fromLatin1(d.digits.data(), n);
        return out;
    }
    for (int i = 0; i < d.exponent; ++i)
        out += QChar::fromLatin1(d.digitAt(i));
    if (n > d.exponent) {
        out += fs.decimalSeparator;
        out += QString::fromLatin1(d.digits.data() + d.exponent, n - d.exponent);
    }
    return out;
}

QString floatToStr(double value) { return floatToStr(value, formatSettings()); }

// ---- text to numbers --------------------------------------------------------------------------------------

std::optional<double> tryStrToFloat(const QString& text, const FormatSettings& fs) { return parseFloat(text, fs); }
std::optional<double> tryStrToFloat(const QString& text) { return parseFloat(text, formatSettings()); }

double strToFloat(const QString& text, const FormatSettings& fs)
{
    // Uses the same parser as tryStrToFloat, so both accept the same texts.
    if (const auto v = parseFloat(text, fs))
        return *v;
    throw ConversionError(platformText(PlatformMsg::InvalidFloat).arg(text));
}

double strToFloat(const QString& text) { return strToFloat(text, formatSettings()); }

// The type argument sets the range: "3000000000" is refused here but read by tryStrToInt64, and
// "$FFFFFFFF" is -1 here but 4294967295 there.
std::optional<int> tryStrToInt(const QString& text) { return parseInt<int>(text); }
std::optional<std::int64_t> tryStrToInt64(const QString& text) { return parseInt<std::int64_t>(text); }

int strToInt(const QString& text)
{
    if (const auto v = parseInt<int>(text))
        return *v;
    throw ConversionError(platformText(PlatformMsg::InvalidInteger).arg(text));
}

std::int64_t strToInt64(const QString& text)
{
    if (const auto v = parseInt<std::int64_t>(text))
        return *v;
    throw ConversionError(platformText(PlatformMsg::InvalidInteger).arg(text));
}

}  // namespace zorla::fmt
