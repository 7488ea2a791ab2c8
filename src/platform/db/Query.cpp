#include "platform/db/Query.h"
#include "platform/PlatformText.h"
#include "platform/DateTime.h"

#include "platform/db/UpdateSql.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QTimeZone>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

namespace zorla::db {

namespace {

// Server type OIDs this layer knows by heart.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestamptz = 1184, kNumeric = 1700, kTextArray = 1009, kNumericArray = 1231;

// The shortest digits that read back as the same finite double (std::to_chars' plain form: fixed, or exponent
// notation where that is shorter), into out of 32 chars; the end of the text. A whole number below 10^15 (the
// keys, counts and codes most values are) is written as an integer, as to_chars writes it, at a fraction of
// the shortest-digits search's cost.
char* writeShortest(char* out, double d)
{
    if (d != 0 && std::fabs(d) < 1e15 && d == std::trunc(d)) {
        char* fim = std::to_chars(out, out + 32, static_cast<long long>(d)).ptr;
        const int digitos = int(fim - out) - (d < 0 ? 1 : 0);
        int zeros = 0;
        while (zeros < digitos - 1 && fim[-1 - zeros] == '0')
            ++zeros;
        // The exponent form: the significant digits, their point when more than one, and "e+NN".
        const int significativos = digitos - zeros;
        if (digitos <= significativos + (significativos > 1 ? 1 : 0) + 4)
            return fim;
    }
    return std::to_chars(out, out + 32, d).ptr;
}

// The shortest digits that read back as the same double; the server reads them as the same numeric, of the
// same scale, whether they come in fixed or in exponent notation.
QByteArray floatText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    char texto[32];
    const char* fim = writeShortest(texto, d);
    return QByteArray(texto, int(fim - texto));
}

// A date-time as the server reads a timestamp: "yyyy-MM-dd HH:mm:ss.zzz", written digit by digit for the years
// of four digits (a bound date costs no format parsing), by Qt's format for the others.
QByteArray timestampText(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int ano = d.year();
    if (ano < 1 || ano > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    char texto[23];
    const auto digitos = [&texto](int em, int valor, int quantos) {
        for (int i = quantos - 1; i >= 0; --i, valor /= 10)
            texto[em + i] = char('0' + valor % 10);
    };
    digitos(0, ano, 4);
    texto[4] = '-';
    digitos(5, d.month(), 2);
    texto[7] = '-';
    digitos(8, d.day(), 2);
    texto[10] = ' ';
    digitos(11, t.hour(), 2);
    texto[13] = ':';
    digitos(14, t.minute(), 2);
    texto[16] = ':';
    digitos(17, t.second(), 2);
    texto[19] = '.';
    digitos(20, t.msec(), 3);
    return QByteArray(texto, sizeof texto);
}

// One element of an array literal, quoted, its quotes and backslashes escaped.
void appendQuotedElement(QByteArray& out, const QByteArray& utf8)
{
    out += '"';
    if (utf8.contains('"') || utf8.contains('\\')) {
        for (const char c : utf8) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
    } else {
        out += utf8;
    }
    out += '"';
}

}  // namespace

QByteArray textArrayLiteral(const QStringList& items, const QString& what)
{
    QByteArray out("{");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        const QString& item = items[i];
        if (item.isEmpty()) {
            out += "NULL";
            continue;
        }
        requireTextWithoutNul(item, what);
        appendQuotedElement(out, item.toUtf8());
    }
    out += '}';
    return out;
}

QByteArray floatArrayLiteral(const QList<double>& items)
{
    QByteArray out("{");
    out.reserve(items.size() * 12 + 2);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        if (std::isnan(items[i]))
            out += "NULL";
        else if (std::isinf(items[i]))
            out += floatText(items[i]);
        else {
            char texto[32];
            out.append(texto, writeShortest(texto, items[i]) - texto);
        }
    }
    out += '}';
    return out;
}

namespace {

// Any number text the server writes: "-123.45", "1e+20", "NaN", "-Infinity", a numeric of hundreds of digits.
double parseDoubleText(const char* s, int n)
{
    double d = 0.0;
    // from_chars takes no sign "+" and spells infinity in lower case; the server writes "Infinity".
    if (n > 0 && (s[0] == 'I' || (s[0] == '-' && n > 1 && s[1] == 'I')))
        return s[0] == '-' ? -INFINITY : INFINITY;
    if (n == 3 && s[0] == 'N')
        return NAN;
    if (std::from_chars(s, s + n, d).ec == std::errc::result_out_of_range) {
        // A numeric beyond a double's range (from_chars leaves its output as it was): infinite when the text is
        // too large, zero when too small, with the text's sign, as strtod gives. Which of the two the power of ten
        // of its first digit other than zero tells.
        const char* p = s + (s[0] == '-' ? 1 : 0);
        const char* const end = s + n;
        while (p < end && *p == '0')
            ++p;
        long long power = -1;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            ++power;
        if (power < 0 && p < end && *p == '.')
            for (++p; p < end && *p == '0'; ++p)
                --power;
        while (p < end && ((*p >= '0' && *p <= '9') || *p == '.'))
            ++p;
        if (p < end && (*p == 'e' || *p == 'E')) {
            long long exponent = 0;
            std::from_chars(p + 1 + (p + 1 < end && p[1] == '+' ? 1 : 0), end, exponent);
            power += exponent;
        }
        const bool large = power >= 0;
        d = large ? INFINITY : 0.0;
        return s[0] == '-' ? -d : d;
    }
    return d;
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// w * 10^e rounded once to the 64 bits of an x87 long double (w < 2^64 and 10^|e| for |e| <= 27 are both exact
// there), then to a double. The second rounding gives the double nearest the exact value unless the first landed
// exactly halfway between two doubles (its 11 bits below a double's 53 are 100 0000 0000): false then, as where
// the processor's precision control is set below 64 bits.
bool scaledDouble(quint64 w, int e, double& out)
{
    // Only where the processor rounds long doubles to their 64 bits and to the nearest (a host may have set fewer
    // bits, or rounding towards one side, which from_chars does not follow past its own exact cases).
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    if ((control & 0xf00) != 0x300)
        return false;
    static constexpr long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                             1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    const long double r = e < 0 ? static_cast<long double>(w) / kPow10[-e] : static_cast<long double>(w) * kPow10[e];
    quint64 mantissa;
    std::memcpy(&mantissa, &r, sizeof mantissa);
    if ((mantissa & 0x7ff) == 0x400)
        return false;
    out = static_cast<double>(r);
    return true;
}
#endif

// A value of a number column, straight from libpq's NUL-terminated text. The server's usual text, "-123.45", is
// read here: its first 19 significant digits make an exact integer w and the number is w * 10^e, or lies between
// that and (w + 1) * 10^e when digits were left out. With at most 15 digits and a power of ten of at most 22, w and
// the power are exact doubles and one operation rounds correctly; otherwise the same in long double (above), and
// with digits left out both ends must give the same double. The result is the double nearest the text, as
// from_chars gives it, which reads every other text (exponents, NaN, the infinities) and the rare cases left.
double parseDouble(const char* s)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = s[0] == '-';
    const char* p = s + (negative ? 1 : 0);
    const char* const start = p;
    quint64 w = 0;
    int significant = 0, kept = 0, leftOut = 0;  // digits of w; fraction digits in w; integer digits left out
    bool inexact = false;
    while (*p == '0')
        ++p;
    for (unsigned d; (d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0')) <= 9; ++p) {
        if (significant < 19) {
            w = w * 10 + d;
            ++significant;
        } else {
            ++leftOut;
            inexact |= d != 0;
        }
    }
    bool digitsSeen = p != start;
    if (*p == '.') {
        const char* const fraction = ++p;
        if (w == 0)
            while (*p == '0')
                ++p;
        kept = int(p - fraction);
        for (unsigned d; (d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0')) <= 9; ++p) {
            if (significant < 19) {
                w = w * 10 + d;
                ++significant;
                ++kept;
            } else {
                inexact |= d != 0;
            }
        }
        digitsSeen = digitsSeen || p != fraction;
    }
    if (*p == '\0' && digitsSeen) {
        const int e = leftOut - kept;
        double d = 0.0;
        bool done = false;
        if (w == 0) {
            done = true;
        } else if (!inexact && w <= (quint64(1) << 53) && e >= -22 && e <= 22) {
            d = e < 0 ? double(w) / kPow10[-e] : double(w) * kPow10[e];
            done = true;
        }
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
        else if (e >= -27 && e <= 27) {
            double upper = 0.0;
            done = scaledDouble(w, e, d) && (!inexact || (scaledDouble(w + 1, e, upper) && upper == d));
        }
#endif
        if (done)
            return negative ? -d : d;
    }
    return parseDoubleText(s, int(std::strlen(s)));
}

qint64 parseIntText(const char* s, int n)
{
    // The server's integer text, "-123": up to 18 digits cannot overflow, longer ones (and anything else)
    // go through from_chars.
    const bool negative = n > 0 && s[0] == '-';
    const int first = negative ? 1 : 0;
    if (n > first && n - first <= 18) {
        qint64 v = 0;
        int i = first;
        for (; i < n; ++i) {
            const unsigned d = unsigned(s[i]) - unsigned('0');
            if (d > 9)
                break;
            v = v * 10 + qint64(d);
        }
        if (i == n)
            return negative ? -v : v;
    }
    qint64 v = 0;
    std::from_chars(s, s + n, v);
    return v;
}

// The same from libpq's NUL-terminated text, its length not needed for the usual one.
qint64 parseInt(const char* s)
{
    const bool negative = s[0] == '-';
    const char* p = s + (negative ? 1 : 0);
    qint64 v = 0;
    int k = 0;
    for (unsigned d; k < 18 && (d = unsigned(static_cast<unsigned char>(p[k])) - unsigned('0')) <= 9; ++k)
        v = v * 10 + qint64(d);
    if (k > 0 && p[k] == '\0')
        return negative ? -v : v;
    return parseIntText(s, int(std::strlen(s)));
}

int digits(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// QDate(y, m, d) without the calendar machinery behind it: the day number straight from the fields (Fliegel and
// Van Flandern's formula for the Gregorian calendar), an invalid date for a month or day out of range. Years
// before 1 go to QDate, which has no year 0.
QDate gregorianDate(int y, int m, int d)
{
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1)
        return QDate(y, m, d);
    if (m < 1 || m > 12 || d < 1)
        return QDate();
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDaysInMonth[m - 1] + (m == 2 && leap ? 1 : 0))
        return QDate();
    const qint64 a = (14 - m) / 12, yy = qint64(y) + 4800 - a, mm = m + 12 * a - 3;
    return QDate::fromJulianDay(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
}

// How many digits run from t[i] on.
int digitsFrom(const char* t, int n, int i)
{
    int k = i;
    while (k < n && t[k] >= '0' && t[k] <= '9')
        ++k;
    return k - i;
}

// Whether the text ends in " BC": the server writes a year before Christ as its number and that mark, last
// (after the time and the zone of a timestamp). Qt counts those years below zero, without a year 0.
bool beforeChrist(const char* t, int n)
{
    return n > 3 && t[n - 1] == 'C' && t[n - 2] == 'B' && t[n - 3] == ' ';
}

// "yyyy-mm-dd", or with the SQL / German / Postgres styles "dd/mm/yyyy", "mm/dd/yyyy", "dd.mm.yyyy",
// "dd-mm-yyyy", "mm-dd-yyyy"; a year past 9999 has more digits, one before Christ " BC" at the text's end. Read
// straight from libpq's text: a screen may read a hundred thousand of them.
QDate parseDate(const char* t, int n, bool mdy)
{
    const int sign = beforeChrist(t, n) ? -1 : 1;
    if (n >= 10 && t[4] == '-')
        return gregorianDate(sign * digits(t, 4), digits(t + 5, 2), digits(t + 8, 2));
    if (n >= 10 && (t[2] == '/' || t[2] == '.' || t[2] == '-')) {
        const int a = digits(t, 2), b = digits(t + 3, 2), y = sign * digits(t + 6, digitsFrom(t, n, 6));
        return mdy && t[2] != '.' ? gregorianDate(y, a, b) : gregorianDate(y, b, a);
    }
    const int k = digitsFrom(t, n, 0);
    if (k > 4 && k + 6 <= n && t[k] == '-' && t[k + 3] == '-')
        return gregorianDate(sign * digits(t, k), digits(t + k + 1, 2), digits(t + k + 4, 2));
    return QDate();
}

QTime parseTime(const char* t, int n)
{
    // hh:mm:ss[.ffffff]
    if (n < 8)
        return QTime();
    int ms = 0;
    if (n > 9 && t[8] == '.') {
        int scale = 100;
        for (int i = 9; i < n && i < 12 && t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10)
            ms += (t[i] - '0') * scale;
    }
    // QTime(h, m, s, ms) without its checks' call: the same time, or an invalid one out of range ("24:00:00").
    const int h = digits(t, 2), m = digits(t + 3, 2), s = digits(t + 6, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(((h * 60 + m) * 60 + s) * 1000 + ms);
}

// The Postgres style's timestamp: "Wed Dec 16 23:43:48.5 2026 UTC" (month first) or "Wed 16 Dec 23:43:48.5 2026
// UTC" (day first), the zone only for a timestamp with one, " BC" last.
QDateTime parseVerboseTimestamp(const char* t, int n)
{
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    QByteArrayView words[5];
    int count = 0;
    for (int i = 0; i < n && count < 5;) {
        int j = i;
        while (j < n && t[j] != ' ')
            ++j;
        words[count++] = QByteArrayView(t + i, j - i);
        i = j + 1;
    }
    if (count < 5)
        return QDateTime();
    const bool monthFirst = words[1].size() == 3 && !(words[1][0] >= '0' && words[1][0] <= '9');
    const QByteArrayView month = monthFirst ? words[1] : words[2], day = monthFirst ? words[2] : words[1];
    int m = 0;
    for (int i = 0; i < 12 && m == 0; ++i)
        if (month == QByteArrayView(kMonths + 3 * i, 3))
            m = i + 1;
    const QByteArrayView year = words[4];
    if (m == 0 || day.size() != 2 || digitsFrom(year.data(), int(year.size()), 0) != year.size())
        return QDateTime();
    const int y = (beforeChrist(t, n) ? -1 : 1) * digits(year.data(), int(year.size()));
    const QTime tm = parseTime(words[3].data(), int(words[3].size()));
    return makeDateTime(gregorianDate(y, m, digits(day.data(), 2)), tm.isValid() ? tm : QTime::fromMSecsSinceStartOfDay(0));
}

// The two digits at t as a number; false when either is not a digit (a NUL included, so that a text read this
// way is never read past its end).
bool twoDigits(const char* t, int& value)
{
    const unsigned a = unsigned(static_cast<unsigned char>(t[0])) - unsigned('0');
    if (a > 9)
        return false;
    const unsigned b = unsigned(static_cast<unsigned char>(t[1])) - unsigned('0');
    if (b > 9)
        return false;
    value = int(a * 10 + b);
    return true;
}

// The ISO style's timestamp without a zone, "yyyy-mm-dd hh:mm:ss" with a fraction of up to six digits, in the
// years 1 to 9999, straight from libpq's NUL-terminated text to its milliseconds since the epoch: the same reading
// parseTimestamp gives (a day number from the fields, the fraction's first three digits), without building the
// QDate and the QTime on the way. False, for parseTimestamp to read, for any other text (a zone, " BC", a year of
// other than four digits, "infinity") and for fields out of range.
bool isoTimestampMSecs(const char* t, qint64& msecs)
{
    int c = 0, yy = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!twoDigits(t, c) || !twoDigits(t + 2, yy) || t[4] != '-' || !twoDigits(t + 5, m) || t[7] != '-'
        || !twoDigits(t + 8, d) || t[10] != ' ' || !twoDigits(t + 11, h) || t[13] != ':' || !twoDigits(t + 14, mi)
        || t[16] != ':' || !twoDigits(t + 17, s))
        return false;
    int ms = 0;
    if (t[19] == '.') {
        int i = 20, scale = 100;
        for (; t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10)
            if (i < 23)
                ms += (t[i] - '0') * scale;
        if (i == 20 || i > 26 || t[i] != '\0')
            return false;
    } else if (t[19] != '\0') {
        return false;
    }
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int y = c * 100 + yy;
    if (y < 1 || m < 1 || m > 12 || d < 1 || h > 23 || mi > 59 || s > 59)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDaysInMonth[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    // The day number as gregorianDate counts it; 2440588 is 1970-01-01's.
    const qint64 a = (14 - m) / 12, yyy = qint64(y) + 4800 - a, mm = m + 12 * a - 3;
    const qint64 jd = d + (153 * mm + 2) / 5 + 365 * yyy + yyy / 4 - yyy / 100 + yyy / 400 - 32045;
    msecs = (jd - 2440588) * 86400000 + ((h * 60 + mi) * 60 + s) * 1000 + ms;
    return true;
}

QDateTime parseTimestamp(const char* t, int n, bool mdy)
{
    if (n > 0 && !(t[0] >= '0' && t[0] <= '9'))
        return parseVerboseTimestamp(t, n);
    const QDate d = parseDate(t, n, mdy);
    QTime tm = QTime::fromMSecsSinceStartOfDay(0);
    for (int i = 0; i < n; ++i)
        if (t[i] == ' ') {
            tm = parseTime(t + i + 1, n - i - 1);
            break;
        }
    return makeDateTime(d, tm.isValid() ? tm : QTime::fromMSecsSinceStartOfDay(0));
}

// A variant holding the value, moved into the variant's own storage: QVariant's copying constructors take a
// reference count and drop it again for every text a screen reads, and reach the type's constructor through its
// meta-type. From Qt 6.6 QVariant builds a value in place itself; on Qt 6.4 the same is done through the
// variant's storage as its header defines it (every type decoded here fits that storage, checked below); 6.5,
// whose storage is defined elsewhere, copies.
template <typename T>
QVariant variantOf(T&& value)
{
    using V = std::decay_t<T>;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    return QVariant(std::in_place_type<V>, std::forward<T>(value));
#elif QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QVariant(std::forward<T>(value));
#else
    static_assert(QVariant::Private::CanUseInternalSpace<V>, "the value must fit in the variant");
    QVariant v;
    QVariant::Private& d = v.data_ptr();
    // Its fields set one by one, as its constructor from a type sets them: a whole Private built apart and copied
    // in is written in two halves and read back in one, which the processor cannot forward from its store buffer.
    d.is_null = false;
    d.packedType = quintptr(QMetaType::fromType<V>().iface()) >> 2;
    new (&d.data.data) V(std::forward<T>(value));
    return v;
#endif
}

QString textOf(const char* s, int n)
{
    // Most texts a screen reads are plain ASCII: checked in one pass and widened as Latin-1, which sizes the
    // string once, where the UTF-8 decoder sizes it for the worst case and shrinks it after.
    unsigned char high = 0;
    for (int i = 0; i < n; ++i)
        high |= static_cast<unsigned char>(s[i]);
    return high < 0x80 ? QString::fromLatin1(s, n) : QString::fromUtf8(s, n);
}

QVariant byteaValue(const char* s)
{
    size_t len = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &len);
    QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(len));
    PQfreemem(raw);
    return variantOf(std::move(b));
}

Decoding decodingFor(Oid type)
{
    switch (type) {
    case kBool:
        return Decoding::Boolean;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Decoding::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Decoding::Float;
    case kDate:
        return Decoding::Date;
    case kTime:
        return Decoding::Time;
    case kTimestamp:
    case kTimestamptz:
        return Decoding::Timestamp;
    case kBytea:
        return Decoding::Bytea;
    default:
        return Decoding::Text;
    }
}

// A value from libpq's text, which ends in a NUL; its length is measured only where it is needed. Every branch
// returns its value unnamed, so that it is built straight in the caller's variant.
QVariant decode(Decoding kind, const char* s, bool mdy)
{
    switch (kind) {
    case Decoding::Boolean:
        return variantOf(s[0] == 't');
    case Decoding::Integer:
        return variantOf(parseInt(s));
    case Decoding::Float:
        return variantOf(parseDouble(s));
    case Decoding::Date: {
        // The ISO style's "yyyy-mm-dd" and nothing after it (no " BC"), read without measuring the text first.
        int c = 0, yy = 0, m = 0, d = 0;
        if (twoDigits(s, c) && twoDigits(s + 2, yy) && s[4] == '-' && twoDigits(s + 5, m) && s[7] == '-'
            && twoDigits(s + 8, d) && s[10] == '\0')
            return variantOf(gregorianDate(c * 100 + yy, m, d));
        return variantOf(parseDate(s, int(std::strlen(s)), mdy));
    }
    case Decoding::Time:
        return variantOf(parseTime(s, int(std::strlen(s))));
    case Decoding::Timestamp: {
        // A reading at UTC built from its milliseconds is the one built from its date and time (makeDateTime).
        qint64 msecs = 0;
        if (isoTimestampMSecs(s, msecs))
            return variantOf(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
        return variantOf(parseTimestamp(s, int(std::strlen(s)), mdy));
    }
    case Decoding::Bytea:
        return byteaValue(s);
    case Decoding::Text:
        break;
    }
    return variantOf(textOf(s, int(std::strlen(s))));
}

// Writes a plain ASCII text over the characters of a string no one else holds; false, leaving the string to be
// replaced, for a text with other characters.
bool widenAscii(const char* s, int n, QString& into)
{
    // A column of one width (codes, hashes, flags) writes over a string of that size already: no call to size it.
    if (n == 0 || into.size() != n)
        into.resize(n);
    char16_t* out = reinterpret_cast<char16_t*>(into.data());
#if defined(__SSE2__)
    // Whole blocks of 16 bytes, then the last 16 again (overlapping the ones written, with the same characters);
    // a text of 8 to 15 bytes as its first 8 and its last 8. No byte outside the text is read.
    const auto block16 = [](const char* from, char16_t* to) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (_mm_movemask_epi8(v) != 0)
            return false;
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(v, zero));
        return true;
    };
    const auto block8 = [](const char* from, char16_t* to) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
        if (_mm_movemask_epi8(v) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
        return true;
    };
    if (n >= 16) {
        int i = 0;
        for (; i + 16 <= n; i += 16)
            if (!block16(s + i, out + i))
                return false;
        return i == n || block16(s + n - 16, out + n - 16);
    }
    if (n >= 8)
        return block8(s, out) && block8(s + n - 8, out + n - 8);
#endif
    unsigned char high = 0;
    // In blocks of 16, checked after each: a text with other characters stops at its first block.
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        for (int k = 0; k < 16; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            high |= c;
            out[i + k] = c;
        }
        if (high >= 0x80)
            return false;
    }
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        high |= c;
        out[i] = c;
    }
    return high < 0x80;
}

// Two texts of n bytes compared from their last eight, where the texts of a column mostly differ (codes, counters).
bool sameBytes(const char* a, const char* b, int n)
{
    if (a == b)
        return true;
    if (n >= 8) {
        quint64 x, y;
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        if (x != y)
            return false;
    }
    return std::memcmp(a, b, size_t(n)) == 0;
}

// Whether a DateStyle writes its dates' month before their day in the SQL and Postgres styles: every order but
// day first does ("SQL, YMD" writes "12/17/2026" as "SQL, MDY" does). The German style writes the day first
// whatever its order, which its dots tell.
bool monthFirstStyle(const QByteArray& dateStyle)
{
    return dateStyle.contains("MDY") || dateStyle.contains("YMD");
}

// A date or timestamp the server wrote with its day and month as numbers ("dd/mm/yyyy", "mm/dd/yyyy",
// "dd.mm.yyyy", "dd-mm-yyyy", "mm-dd-yyyy" and what follows) rewritten with the year first, which the server reads
// the same in every DateStyle: a style changed since the value was written would read those numbers in its own
// order. Any other text (ISO, the Postgres style's month names, "infinity") is returned as it is.
QByteArray yearFirst(const char* t, int n, bool mdy)
{
    const auto digit = [&](int i) { return i < n && t[i] >= '0' && t[i] <= '9'; };
    if (n < 10 || !digit(0) || !digit(1) || !digit(3) || !digit(4) || t[2] != t[5]
        || (t[2] != '/' && t[2] != '.' && t[2] != '-') || !digit(6))
        return QByteArray(t, n);
    int end = 6;
    while (digit(end))
        ++end;
    const bool monthFirst = mdy && t[2] != '.';
    const QByteArray a(t, 2), b(t + 3, 2);
    return QByteArray(t + 6, end - 6) + '-' + (monthFirst ? a : b) + '-' + (monthFirst ? b : a) + QByteArray(t + end, n - end);
}

// A timestamp with zone as the server wrote it in the SQL, German or Postgres style, with its zone's abbreviation
// (its last word, before " BC") replaced by the offset that zone had at that time of its clock, and its year first
// where the day and month are numbers. The server reads an abbreviation by a table of its own and not by the zone
// that wrote it: another zone may own it there ("IST" is Israel's, "PST" the Pacific's) or none may ("WEST").
// Where the clock shows a time twice, the offset whose abbreviation the text bears. A numeric offset, or a zone
// this side does not know by its name (a POSIX rule as "UTC+3"), leaves the text to yearFirst.
QByteArray zonedKey(const char* t, int n, bool mdy, const QByteArray& zoneName)
{
    const bool bc = beforeChrist(t, n);
    const int end = bc ? n - 3 : n;
    int start = end;
    while (start > 0 && t[start - 1] != ' ')
        --start;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (start == 0 || start >= end || !letter(t[start]))
        return yearFirst(t, n, mdy);
    // A name without a region ("UTC+3", "<+0545>-05:45") may be a POSIX rule, whose signs this side reads otherwise.
    const bool posixLike = !zoneName.contains('/') && std::any_of(zoneName.begin(), zoneName.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (posixLike)
        return yearFirst(t, n, mdy);
    const QTimeZone zone(zoneName);
    const QDateTime wall = parseTimestamp(t, n, mdy);  // " BC" read as the text's last word
    if (!zone.isValid() || !wall.isValid())
        return yearFirst(t, n, mdy);
    const QByteArray abbreviation(t + start, end - start);
    // The clock's time read as if at UTC; each offset the zone had within a day of it is tried.
    const QDateTime clock(wall.date(), wall.time(), QTimeZone::utc());
    std::optional<int> chosen;
    for (const qint64 around : {0, -86400, 86400, -43200, 43200}) {
        const int offset = zone.offsetFromUtc(clock.addSecs(around));
        const QDateTime utc = clock.addSecs(-offset);
        if (zone.offsetFromUtc(utc) != offset)
            continue;
        if (zone.abbreviation(utc).toLatin1() == abbreviation) {
            chosen = offset;
            break;
        }
        if (!chosen)
            chosen = offset;
    }
    if (!chosen)
        return yearFirst(t, n, mdy);
    const int a = std::abs(*chosen);
    QByteArray offset = (*chosen < 0 ? "-" : "+") + QByteArray::number(a / 3600).rightJustified(2, '0') + ':'
        + QByteArray::number(a / 60 % 60).rightJustified(2, '0');
    if (a % 60)
        offset += ':' + QByteArray::number(a % 60).rightJustified(2, '0');
    return yearFirst(t, start - 1, mdy) + ' ' + offset + (bc ? " BC" : "");
}

}  // namespace

FieldType fieldTypeForOid(Oid type)
{
    switch (type) {
    case kBool:
        return FieldType::Boolean;
    case kBytea:
        return FieldType::Blob;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldType::Float;
    case kDate:
        return FieldType::Date;
    case kTime:
        return FieldType::Time;
    case kTimestamp:
    case kTimestamptz:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

QVariant decodeValue(Oid type, const char* s, int n, const QString& dateStyle)
{
    const QByteArray text(s, n);  // ended by a NUL, as libpq's texts are
    return decode(decodingFor(type), text.constData(), monthFirstStyle(dateStyle.toLatin1()));
}

BindValue bindValue(const Param& p)
{
    BindValue b;
    const QVariant& v = p.value();
    FieldType t = p.type() == FieldType::Unknown ? fieldTypeOf(v) : p.type();
    const bool null = !v.isValid() || v.isNull();
    switch (t) {
    case FieldType::Integer:
        b.type = kInt8;
        if (!null)
            b.data = QByteArray::number(variantToInteger(v));
        break;
    case FieldType::Float:
        // numeric rather than float8: the ERP's functions take NUMBER arguments, and float8 has no
        // implicit cast to numeric, while numeric meets float8, integer and text columns alike.
        b.type = kNumeric;
        if (!null)
            b.data = floatText(variantToFloat(v));
        break;
    case FieldType::Boolean:
        b.type = kBool;
        if (!null)
            b.data = v.toBool() ? "t" : "f";
        break;
    case FieldType::Date:
    case FieldType::DateTime: {
        b.type = kTimestamp;
        if (!null) {
            const QDateTime dt = variantToDateTime(v);
            if (!dt.isValid())
                throw zorla::Error(platformText(PlatformMsg::ParameterInvalidDate).arg(p.name()));
            b.data = timestampText(dt);
        }
        break;
    }
    case FieldType::Time:
        b.type = kTime;
        if (!null)
            b.data = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    case FieldType::Blob:
        b.type = kBytea;
        b.binary = true;
        if (!null)
            b.data = v.toByteArray();
        break;
    case FieldType::TextList:
        b.type = kTextArray;
        if (!null)
            b.data = textArrayLiteral(v.toStringList(), QStringLiteral("A lista '%1'").arg(p.name()));
        break;
    case FieldType::FloatList:
        b.type = kNumericArray;
        if (!null)
            b.data = floatArrayLiteral(v.value<QList<double>>());
        break;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
    default: {
        // Untyped: the server reads it as it would a literal. An empty text is NULL.
        b.type = 0;
        if (!null && v.typeId() == QMetaType::QByteArray) {
            // Text handed over already in UTF-8.
            const QByteArray bytes = v.toByteArray();
            if (bytes.contains('\0'))
                requireTextWithoutNul(QString(QChar(u'\0')), QStringLiteral("O parâmetro '%1'").arg(p.name()));
            if (bytes.isEmpty())
                return b;
            b.data = bytes;
        } else if (!null) {
            const QString s = v.typeId() == QMetaType::QString ? v.toString() : variantToText(v);
            // The refusal's text is made only for a text that holds a NUL.
            if (s.contains(QChar(u'\0')))
                requireTextWithoutNul(s, QStringLiteral("O parâmetro '%1'").arg(p.name()));
            if (!s.isEmpty())
                b.data = s.toUtf8();
            else
                return b;
        }
        break;
    }
    }
    b.null = null;
    return b;
}

void ArrayLiteral::append(const Param& p)
{
    const FieldType t = p.type() == FieldType::Unknown ? fieldTypeOf(p.value()) : p.type();
    if (t == FieldType::TextList || t == FieldType::FloatList || t == FieldType::Blob)
        throw zorla::Error(QStringLiteral("O parâmetro '%1' não cabe num elemento de lista").arg(p.name()));
    const BindValue b = bindValue(p);
    if (size_++ > 0)
        elements_ += ',';
    lastStart_ = elements_.size();
    if (b.null) {
        elements_ += "NULL";
        return;
    }
    appendQuotedElement(elements_, b.data);
}

bool ArrayLiteral::appendLastAgain()
{
    if (size_ == 0 || lastStart_ < 0)
        return false;
    const qsizetype inicio = lastStart_, tamanho = elements_.size() - lastStart_;
    elements_ += ',';
    lastStart_ = elements_.size();
    elements_.resize(lastStart_ + tamanho);
    std::memcpy(elements_.data() + lastStart_, elements_.constData() + inicio, size_t(tamanho));
    ++size_;
    return true;
}

void ArrayLiteral::clear()
{
    elements_.truncate(1);
    size_ = 0;
    lastStart_ = -1;
}

Query::Query(Database* db, QObject* parent) : DataSet(parent), db_(db)
{
    sql_.onChange = [this] { sqlChanged(); };
    if (db_) {
        db_->registerDataSet(this);
        ownsRegistration_ = true;
    }
}

Query::~Query()
{
    if (db_ && ownsRegistration_)
        db_->unregisterDataSet(this);
}

void Query::forgetDatabase()
{
    lastTexts_.clear();
    result_.reset();
    db_ = nullptr;
    ownsRegistration_ = false;
}

Database& Query::database()
{
    if (!db_) {
        db_ = Database::find(databaseName_);
        if (!db_)
            throw zorla::Error(platformText(PlatformMsg::DatabaseNotFound).arg(databaseName_));
        db_->registerDataSet(this);
        ownsRegistration_ = true;
    }
    return *db_;
}

void Query::sqlChanged()
{
    close();
    parsed_ = parseSql(sql_.text());
    params_.rebuild(parsed_.names);
}

std::vector<BindValue> Query::bindings() const
{
    std::vector<BindValue> out;
    out.reserve(params_.count());
    for (const Param& p : params_)
        out.push_back(bindValue(p));
    return out;
}

PgResultPtr Query::run()
{
    if (isBlankSql(parsed_.text))
        throw zorla::Error(platformText(PlatformMsg::NoSqlStatement));
    return database().execute(parsed_.text, bindings());
}

void Query::setPacketRecords(int rows, const QString& keyField)
{
    close();
    packetRows_ = std::max(0, rows);
    keyField_ = keyField;
}

bool Query::canFetchMore() const
{
    return packetRows_ > 0 && morePackets_ && result_;
}

int Query::readPacket()
{
    if (!canFetchMore())
        return 0;
    // The key of the last row read, as the server wrote it: bound untyped, the server reads it as it wrote it.
    const PGresult* last = packets_.empty() ? result_.get() : packets_.back().get();
    const int keyCol = PQfnumber(last, keyField_.toLower().toUtf8().constData());
    const int lastRow = PQntuples(last) - 1;
    if (keyCol < 0 || lastRow < 0 || PQgetisnull(last, lastRow, keyCol)) {
        morePackets_ = false;
        return 0;
    }
    // A date or a timestamp written with its day and month as numbers is sent with its year first: the session's
    // DateStyle may have changed since the packet was read, and would read those numbers in the other order.
    const Oid keyType = PQftype(last, keyCol);
    const char* keyText = PQgetvalue(last, lastRow, keyCol);
    const bool lastMonthFirst = packetMonthFirst_.empty() ? monthFirst_ : bool(packetMonthFirst_.back());
    params_.byName(u"AFTER_KEY").setAsString(
        keyType == kDate || keyType == kTimestamp || keyType == kTimestamptz
            ? QString::fromLatin1(keyType == kTimestamptz
                                      ? zonedKey(keyText, PQgetlength(last, lastRow, keyCol), lastMonthFirst, lastPacketZone_)
                                      : yearFirst(keyText, PQgetlength(last, lastRow, keyCol), lastMonthFirst))
            : QString::fromUtf8(keyText));
    PgResultPtr r = run();
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw zorla::Error(platformText(PlatformMsg::NoResultSet));
    const int n = PQntuples(r.get());
    morePackets_ = n >= packetRows_;
    if (n == 0)
        return 0;
    packetStarts_.push_back(sourceRowsRead_);
    packetMonthFirst_.push_back(serverMonthFirst());
    lastPacketZone_ = serverZone();
    packets_.push_back(std::move(r));
    return n;
}

void Query::openData()
{
    if (packetRows_ > 0) {
        params_.byName(u"AFTER_KEY").clear();
        params_.byName(u"PACKET_ROWS").setAsInteger(packetRows_);
    }
    packets_.clear();
    packetStarts_.clear();
    packetMonthFirst_.clear();
    PgResultPtr r = run();
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw zorla::Error(platformText(PlatformMsg::NoResultSet));
    const int nf = PQnfields(r.get());
    columnDecodings_.assign(size_t(nf), Decoding::Text);
    lastTexts_.assign(size_t(nf), LastText());
    for (int c = 0; c < nf; ++c) {
        const Oid t = PQftype(r.get(), c);
        columnDecodings_[size_t(c)] = decodingFor(t);
        int size = 0;
        const int mod = PQfmod(r.get(), c);
        if ((t == kVarchar || t == kBpchar) && mod > 4)
            size = mod - 4;
        addFieldDef(QString::fromUtf8(PQfname(r.get(), c)), fieldTypeForOid(t), size);
    }
    monthFirst_ = serverMonthFirst();
    lastPacketZone_ = serverZone();
    const int n = PQntuples(r.get());
    morePackets_ = packetRows_ > 0 && n >= packetRows_;
    records_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        records_[size_t(i)].src = i;
    result_ = std::move(r);
}

bool Query::serverMonthFirst()
{
    // The style the session has now, which wrote the result just read (a host may change it between two).
    PGconn* c = database().handle();
    return c && monthFirstStyle(QByteArray(PQparameterStatus(c, "DateStyle")));
}

QByteArray Query::serverZone()
{
    PGconn* c = database().handle();
    return c ? QByteArray(PQparameterStatus(c, "TimeZone")) : QByteArray();
}

void Query::closeData()
{
    lastTexts_.clear();
    result_.reset();
    packets_.clear();
    packetStarts_.clear();
    packetMonthFirst_.clear();
    morePackets_ = false;
}

QVariant Query::sourceValue(int srcRow, int col) const
{
    if (!result_ || srcRow < 0)
        return {};
    const PGresult* r = result_.get();
    int row = srcRow;
    bool monthFirst = monthFirst_;
    if (!packetStarts_.empty() && srcRow >= packetStarts_.front()) {
        const size_t p = size_t(std::upper_bound(packetStarts_.begin(), packetStarts_.end(), srcRow) - packetStarts_.begin()) - 1;
        r = packets_[p].get();
        row = srcRow - packetStarts_[p];
        monthFirst = packetMonthFirst_[p];
    }
    // Results come in text format, where every value ends in a NUL and holds none: only an empty one may be NULL.
    // One call into libpq for most cells.
    const char* text = PQgetvalue(r, row, col);
    if (!text || (text[0] == '\0' && PQgetisnull(r, row, col)))
        return {};
    const Decoding kind = columnDecodings_[size_t(col)];
    if (kind != Decoding::Text)
        return decode(kind, text, monthFirst);
    // The column's last text is kept: a text that repeats it (a flag, a state, a unit) shares its string, built at
    // its second reading; a text that differs costs a comparison of its length and usually of its last bytes. When
    // the reader has let the last string go (a loop that reads each value and moves on), a plain ASCII text is
    // written into that string's own storage, which saves allocating a string and freeing it for every value.
    const int n = int(std::strlen(text));
    LastText& last = lastTexts_[size_t(col)];
    if (n == last.size && sameBytes(text, last.bytes, n)) {
        if (!last.built) {
            last.text = textOf(text, n);
            last.built = true;
        }
        return variantOf(QString(last.text));
    }
    last.bytes = text;
    last.size = n;
    if (last.built) {
        if (!last.text.isDetached()) {
            // The reader keeps its values (a list, a map): the strings are its own from here on.
            last.text = QString();
            last.built = false;
            return variantOf(textOf(text, n));
        }
        if (n > last.text.capacity())
            last.text.reserve(std::max<qsizetype>(n, 2 * last.text.capacity()));
        if (!widenAscii(text, n, last.text))
            last.text = textOf(text, n);
        return variantOf(QString(last.text));
    }
    if (!last.kept) {
        // The first text of the column, or the reader took the last one for good: kept to be written over.
        last.kept = true;
        last.text = textOf(text, n);
        last.built = true;
        return variantOf(QString(last.text));
    }
    return variantOf(textOf(text, n));
}

bool Query::sourceIsNull(int srcRow, int col) const
{
    if (!result_ || srcRow < 0)
        return true;
    const PGresult* r = result_.get();
    int row = srcRow;
    if (!packetStarts_.empty() && srcRow >= packetStarts_.front()) {
        const size_t p = size_t(std::upper_bound(packetStarts_.begin(), packetStarts_.end(), srcRow) - packetStarts_.begin()) - 1;
        r = packets_[p].get();
        row = srcRow - packetStarts_[p];
    }
    if (PQgetisnull(r, row, col))
        return true;
    // A number or a flag the server sent is a value; a text, a date or a blob is asked of its value.
    const Decoding kind = columnDecodings_[size_t(col)];
    if (kind == Decoding::Integer || kind == Decoding::Float || kind == Decoding::Boolean)
        return false;
    return DataSet::sourceIsNull(srcRow, col);
}

bool Query::canModify() const
{
    return cachedUpdates() || updateObject();
}

void Query::applyChange(UpdateKind kind, const std::vector<QVariant>& values, const std::vector<QVariant>& oldValues)
{
    if (!updateObject())
        throw zorla::Error(platformText(PlatformMsg::DatasetReadOnly));
    updateObject()->apply(database(), kind, *this, values, oldValues);
}

void Query::addTo(Pipeline& batch) const
{
    if (isBlankSql(parsed_.text))
        throw zorla::Error(platformText(PlatformMsg::NoSqlStatement));
    batch.add(parsed_.text, bindings());
}

void Query::addTo(ReadAhead& reads) const
{
    if (isBlankSql(parsed_.text))
        return;
    // Values the server cannot take (a text holding NUL) are not sent ahead: the query fails on its own where it
    // runs, after what its caller does first.
    std::vector<BindValue> valores;
    try {
        valores = bindings();
    } catch (const zorla::Error&) {
        return;
    }
    reads.add(parsed_.text, std::move(valores));
}

void Query::execSQL()
{
    close();
    PgResultPtr r = run();
    const char* affected = PQcmdTuples(r.get());
    rowsAffected_ = (affected && *affected) ? QByteArray(affected).toLongLong() : 0;
}

}  // namespace zorla::db
