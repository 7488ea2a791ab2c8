#include "platform/db/Query.h"
#include "platform/PlatformText.h"
#include "platform/DateTime.h"

#include "platform/db/UpdateSql.h"
#include "platform/Error.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <memory>
#include <stdexcept>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace zorla::db {

namespace {

// Server type OIDs this layer knows by heart.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestamptz = 1184, kNumeric = 1700, kTextArray = 1009, kNumericArray = 1231;

QByteArray floatText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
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
        out += '"';
        for (const char c : item.toUtf8()) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

QByteArray floatArrayLiteral(const QList<double>& items)
{
    QByteArray out("{");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        out += std::isnan(items[i]) ? QByteArray("NULL") : floatText(items[i]);
    }
    out += '}';
    return out;
}

namespace {

double parseDouble(const char* s, int n)
{
    // The server's usual numeric text, "-123.45": at most 15 significant digits and a short fraction make a
    // mantissa and a power of ten that are both exact doubles, so one division rounds correctly, as
    // from_chars would (its own fast path, without its generality).
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (n > 0 && n <= 17) {
        int i = s[0] == '-' ? 1 : 0;
        qint64 mantissa = 0;
        int digitsSeen = 0, fraction = -1;
        bool plain = i < n;
        for (; i < n; ++i) {
            const char c = s[i];
            if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + (c - '0');
                ++digitsSeen;
                if (fraction >= 0)
                    ++fraction;
            } else if (c == '.' && fraction < 0) {
                fraction = 0;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && digitsSeen > 0 && digitsSeen <= 15) {
            double d = double(mantissa);
            if (fraction > 0)
                d /= kPow10[fraction];
            return s[0] == '-' ? -d : d;
        }
    }
    double d = 0.0;
    // from_chars takes no sign "+" and spells infinity in lower case; the server writes "Infinity".
    if (n > 0 && (s[0] == 'I' || (s[0] == '-' && n > 1 && s[1] == 'I')))
        return s[0] == '-' ? -INFINITY : INFINITY;
    if (n == 3 && s[0] == 'N')
        return NAN;
    std::from_chars(s, s + n, d);
    return d;
}

qint64 parseInt(const char* s, int n)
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

// "yyyy-mm-dd", or with the SQL / German styles "dd/mm/yyyy", "mm/dd/yyyy", "dd.mm.yyyy". Read straight
// from libpq's text: a screen may read a hundred thousand of them.
QDate parseDate(const char* t, int n, bool mdy)
{
    if (n >= 10 && t[4] == '-')
        return gregorianDate(digits(t, 4), digits(t + 5, 2), digits(t + 8, 2));
    if (n >= 10 && (t[2] == '/' || t[2] == '.' || t[2] == '-')) {
        const int a = digits(t, 2), b = digits(t + 3, 2), y = digits(t + 6, 4);
        return mdy && t[2] != '.' ? gregorianDate(y, a, b) : gregorianDate(y, b, a);
    }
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

QDateTime parseTimestamp(const char* t, int n, bool mdy)
{
    const QDate d = parseDate(t, n, mdy);
    QTime tm(0, 0);
    for (int i = 0; i < n; ++i)
        if (t[i] == ' ') {
            tm = parseTime(t + i + 1, n - i - 1);
            break;
        }
    return makeDateTime(d, tm.isValid() ? tm : QTime(0, 0));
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
    // Its fields set one by one: a whole Private built apart and copied in is written in two halves and read back
    // in one, which the processor cannot forward from its store buffer.
    d.is_null = false;
    d.packedType = quintptr(QMetaType::fromType<V>().iface()) >> 2;
    new (&d.data.data) V(std::forward<T>(value));
    return v;
#endif
}

QVariant textValue(const char* s, int n)
{
    // Most texts a screen reads are plain ASCII: checked in one pass and widened as Latin-1, which sizes the
    // string once, where the UTF-8 decoder sizes it for the worst case and shrinks it after.
    unsigned char high = 0;
    for (int i = 0; i < n; ++i)
        high |= static_cast<unsigned char>(s[i]);
    return variantOf(high < 0x80 ? QString::fromLatin1(s, n) : QString::fromUtf8(s, n));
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

// Every branch returns its value unnamed, so that it is built straight in the caller's variant.
QVariant decode(Decoding kind, const char* s, int n, bool mdy)
{
    switch (kind) {
    case Decoding::Boolean:
        return variantOf(n > 0 && s[0] == 't');
    case Decoding::Integer:
        return variantOf(parseInt(s, n));
    case Decoding::Float:
        return variantOf(parseDouble(s, n));
    case Decoding::Date:
        return variantOf(parseDate(s, n, mdy));
    case Decoding::Time:
        return variantOf(parseTime(s, n));
    case Decoding::Timestamp:
        return variantOf(parseTimestamp(s, n, mdy));
    case Decoding::Bytea:
        return byteaValue(s);
    case Decoding::Text:
        break;
    }
    return textValue(s, n);
}

}  // namespace


// ---- rows decoded as they arrive ----

namespace {

// Rows of the first block; each next block holds twice the rows of the one before.
constexpr int kFirstRowsShift = 4;
constexpr size_t kFirstTextBlock = 1024, kLargestTextBlock = size_t(1) << 20;

// A timestamp's word when its text has no valid date ("infinity"): the text is kept aside and read when asked for.
constexpr qint64 kTextKeptAside = std::numeric_limits<qint64>::min();
static_assert(std::is_trivially_copyable_v<QDate> && sizeof(QDate) <= sizeof(quint64));
static_assert(std::is_trivially_copyable_v<QTime> && sizeof(QTime) <= sizeof(quint64));

template <typename T>
quint64 wordOf(const T& v)
{
    quint64 w = 0;
    std::memcpy(&w, &v, sizeof v);
    return w;
}

template <typename T>
T fromWord(const quint64* w)
{
    T v;
    std::memcpy(static_cast<void*>(&v), w, sizeof v);
    return v;
}

}  // namespace

ResultRows::~ResultRows() = default;

void ResultRows::reset(const QByteArray& keyName)
{
    cols_ = -1;
    nullWords_ = rowWords_ = 0;
    kinds_.clear();
    asides_.clear();
    count_ = 0;
    chunks_.clear();
    blocks_.clear();
    blockSize_ = used_ = 0;
    keyName_ = keyName;
    keyCol_ = -1;
    haveKey_ = false;
    key_.clear();
}

void ResultRows::columnsFrom(const PGresult* r, PGconn* c)
{
    cols_ = PQnfields(r);
    nullWords_ = (cols_ + 63) / 64;
    rowWords_ = nullWords_ + cols_;
    kinds_.resize(size_t(cols_));
    for (int col = 0; col < cols_; ++col)
        kinds_[size_t(col)] = decodingFor(PQftype(r, col));
    monthFirst_ = c && QByteArray(PQparameterStatus(c, "DateStyle")).contains("MDY");
    keyCol_ = keyName_.isEmpty() ? -1 : PQfnumber(r, keyName_.constData());
}

quint64* ResultRows::rowAt(int row) const
{
    const quint64 blockNo = (quint64(row) >> kFirstRowsShift) + 1;
    const int i = std::bit_width(blockNo) - 1;
    const quint64 start = ((quint64(1) << i) - 1) << kFirstRowsShift;
    return chunks_[size_t(i)].get() + (quint64(row) - start) * quint64(rowWords_);
}

char* ResultRows::textSpace(size_t n)
{
    if (blocks_.empty() || used_ + n > blockSize_) {
        const size_t next = blocks_.empty() ? kFirstTextBlock : std::min(blockSize_ * 2, kLargestTextBlock);
        blockSize_ = std::max(next, n);
        blocks_.emplace_back(new char[blockSize_]);
        used_ = 0;
    }
    char* p = blocks_.back().get() + used_;
    used_ += n;
    return p;
}

const char* ResultRows::storeText(const char* s, qsizetype n, bool notAscii)
{
    if (quint64(n) >= (quint64(1) << 31))
        throw std::length_error("value too long");
    char* p = textSpace(4 + size_t(n));
    const quint32 header = quint32(n) << 1 | (notAscii ? 1u : 0u);
    std::memcpy(p, &header, 4);
    std::memcpy(p + 4, s, size_t(n));
    return p;
}

void ResultRows::row(const PGresult* r, PGconn* c)
{
    if (cols_ < 0)
        columnsFrom(r, c);
    append(r, 0);
}

void ResultRows::appendAll(const PGresult* r, PGconn* c)
{
    if (cols_ < 0)
        columnsFrom(r, c);
    for (int i = 0, n = PQntuples(r); i < n; ++i)
        append(r, i);
}

void ResultRows::append(const PGresult* r, int i)
{
    if (count_ == std::numeric_limits<int>::max())
        throw std::length_error("too many rows");
    // A new block when the row is the first of one.
    const quint64 blockNo = (quint64(count_) >> kFirstRowsShift) + 1;
    if (size_t(std::bit_width(blockNo)) > chunks_.size()) {
        const size_t rows = size_t(1) << (kFirstRowsShift + chunks_.size());
        chunks_.emplace_back(new quint64[rows * size_t(rowWords_)]);
    }
    quint64* slot = rowAt(count_);
    std::fill(slot, slot + nullWords_, quint64(0));
    quint64* cells = slot + nullWords_;
    for (int col = 0; col < cols_; ++col) {
        const char* s = PQgetvalue(r, i, col);
        // Text format: every value ends in a NUL and holds none, and only an empty one may be NULL.
        if (s[0] == '\0' && PQgetisnull(r, i, col)) {
            slot[col >> 6] |= quint64(1) << (col & 63);
            cells[col] = 0;
            if (col == keyCol_)
                haveKey_ = false;
            continue;
        }
        const int n = PQgetlength(r, i, col);
        if (col == keyCol_) {
            key_.assign(s, size_t(n));
            haveKey_ = true;
        }
        switch (kinds_[size_t(col)]) {
        case Decoding::Boolean:
            cells[col] = n > 0 && s[0] == 't' ? 1 : 0;
            break;
        case Decoding::Integer:
            cells[col] = quint64(parseInt(s, n));
            break;
        case Decoding::Float:
            cells[col] = wordOf(parseDouble(s, n));
            break;
        case Decoding::Date:
            cells[col] = wordOf(parseDate(s, n, monthFirst_));
            break;
        case Decoding::Time:
            cells[col] = wordOf(parseTime(s, n));
            break;
        case Decoding::Timestamp: {
            // A valid reading is its milliseconds since the epoch, and becomes the same QDateTime again.
            const QDateTime dt = parseTimestamp(s, n, monthFirst_);
            if (dt.isValid()) {
                cells[col] = quint64(dt.toMSecsSinceEpoch());
            } else {
                cells[col] = quint64(kTextKeptAside);
                asides_.push_back(Aside{count_, col, storeText(s, n, false)});
            }
            break;
        }
        case Decoding::Bytea: {
            size_t len = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &len);
            if (!raw)
                throw std::bad_alloc();
            const char* p = storeText(reinterpret_cast<const char*>(raw), qsizetype(len), false);
            PQfreemem(raw);
            cells[col] = quint64(reinterpret_cast<quintptr>(p));
            break;
        }
        case Decoding::Text: {
            unsigned char high = 0;
            for (int k = 0; k < n; ++k)
                high |= static_cast<unsigned char>(s[k]);
            cells[col] = quint64(reinterpret_cast<quintptr>(storeText(s, n, high >= 0x80)));
            break;
        }
        }
    }
    ++count_;
}

QVariant ResultRows::value(int row, int col) const
{
    if (row < 0 || row >= count_ || col < 0 || col >= cols_)
        return {};
    const quint64* slot = rowAt(row);
    if (slot[col >> 6] >> (col & 63) & 1)
        return {};
    const quint64* cell = slot + nullWords_ + col;
    switch (kinds_[size_t(col)]) {
    case Decoding::Boolean:
        return variantOf(*cell != 0);
    case Decoding::Integer:
        return variantOf(qint64(*cell));
    case Decoding::Float:
        return variantOf(fromWord<double>(cell));
    case Decoding::Date:
        return variantOf(fromWord<QDate>(cell));
    case Decoding::Time:
        return variantOf(fromWord<QTime>(cell));
    case Decoding::Timestamp: {
        const qint64 ms = qint64(*cell);
        if (ms != kTextKeptAside)
            return variantOf(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        const auto at = std::lower_bound(asides_.begin(), asides_.end(), std::make_pair(row, col),
                                         [](const Aside& a, const std::pair<int, int>& k) {
                                             return std::make_pair(a.row, a.col) < k;
                                         });
        const char* p = at->text;
        quint32 header;
        std::memcpy(&header, p, 4);
        return variantOf(parseTimestamp(p + 4, int(header >> 1), monthFirst_));
    }
    case Decoding::Bytea: {
        const char* p = reinterpret_cast<const char*>(quintptr(*cell));
        quint32 header;
        std::memcpy(&header, p, 4);
        return variantOf(QByteArray(p + 4, qsizetype(header >> 1)));
    }
    case Decoding::Text:
        break;
    }
    const char* p = reinterpret_cast<const char*>(quintptr(*cell));
    quint32 header;
    std::memcpy(&header, p, 4);
    const qsizetype n = qsizetype(header >> 1);
    // Plain ASCII (most texts a screen reads) widened as Latin-1, which sizes the string once, where the UTF-8
    // decoder sizes it for the worst case and shrinks it after.
    return variantOf(header & 1 ? QString::fromUtf8(p + 4, n) : QString::fromLatin1(p + 4, n));
}

bool ResultRows::lastKey(QByteArray* text) const
{
    if (keyCol_ < 0 || count_ == 0 || !haveKey_)
        return false;
    *text = QByteArray(key_.data(), qsizetype(key_.size()));
    return true;
}

ResultRows::Mark ResultRows::mark() const
{
    return Mark{count_, asides_.size(), blocks_.size(), blockSize_, used_, haveKey_, key_};
}

void ResultRows::rollback(const Mark& m)
{
    count_ = std::min(count_, m.rows);
    asides_.resize(std::min(asides_.size(), m.asides));
    blocks_.resize(std::min(blocks_.size(), m.blocks));
    blockSize_ = m.blockSize;
    used_ = m.used;
    haveKey_ = m.haveKey;
    key_ = m.key;
}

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
    return decode(decodingFor(type), s, n, dateStyle.contains(QLatin1String("MDY")));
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
            b.data = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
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
    rows_.reset();
    haveResult_ = false;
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

PgResultPtr Query::run(RowReceiver* rows)
{
    if (isBlankSql(parsed_.text))
        throw zorla::Error(platformText(PlatformMsg::NoSqlStatement));
    return database().execute(parsed_.text, bindings(), rows);
}

void Query::setPacketRecords(int rows, const QString& keyField)
{
    close();
    packetRows_ = std::max(0, rows);
    keyField_ = keyField;
}

bool Query::canFetchMore() const
{
    return packetRows_ > 0 && morePackets_ && haveResult_;
}

int Query::readPacket()
{
    if (!canFetchMore())
        return 0;
    // The key of the last row read, as the server wrote it: bound untyped, the server reads it as it wrote it.
    QByteArray key;
    if (!rows_.lastKey(&key)) {
        morePackets_ = false;
        return 0;
    }
    params_.byName(u"AFTER_KEY").setAsString(QString::fromUtf8(key));
    // A packet that fails half way leaves the rows read before it as they were.
    const ResultRows::Mark before = rows_.mark();
    try {
        PgResultPtr r = run(&rows_);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw zorla::Error(platformText(PlatformMsg::NoResultSet));
        rows_.appendAll(r.get(), database().handle());
    } catch (...) {
        rows_.rollback(before);
        throw;
    }
    const int n = rows_.count() - before.rows;
    morePackets_ = n >= packetRows_;
    return n;
}

void Query::openData()
{
    if (packetRows_ > 0) {
        params_.byName(u"AFTER_KEY").clear();
        params_.byName(u"PACKET_ROWS").setAsInteger(packetRows_);
    }
    rows_.reset(packetRows_ > 0 ? keyField_.toLower().toUtf8() : QByteArray());
    haveResult_ = false;
    PgResultPtr r;
    try {
        // The rows are decoded as they arrive; a statement that fails after some keeps none of them.
        r = run(&rows_);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw zorla::Error(platformText(PlatformMsg::NoResultSet));
        rows_.appendAll(r.get(), database().handle());
    } catch (...) {
        rows_.reset();
        throw;
    }
    const int nf = PQnfields(r.get());
    for (int c = 0; c < nf; ++c) {
        const Oid t = PQftype(r.get(), c);
        int size = 0;
        const int mod = PQfmod(r.get(), c);
        if ((t == kVarchar || t == kBpchar) && mod > 4)
            size = mod - 4;
        addFieldDef(QString::fromUtf8(PQfname(r.get(), c)), fieldTypeForOid(t), size);
    }
    const int n = rows_.count();
    morePackets_ = packetRows_ > 0 && n >= packetRows_;
    records_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        records_[size_t(i)].src = i;
    haveResult_ = true;
}

void Query::closeData()
{
    rows_.reset();
    haveResult_ = false;
    morePackets_ = false;
}

QVariant Query::sourceValue(int srcRow, int col) const
{
    return rows_.value(srcRow, col);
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

void Query::execSQL()
{
    close();
    PgResultPtr r = run();
    const char* affected = PQcmdTuples(r.get());
    rowsAffected_ = (affected && *affected) ? QByteArray(affected).toLongLong() : 0;
}

}  // namespace zorla::db
