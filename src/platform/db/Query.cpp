#include "platform/db/Query.h"
#include "platform/PlatformText.h"
#include "platform/DateTime.h"

#include "platform/db/UpdateSql.h"
#include "platform/Error.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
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
    // Its fields set one by one, as its constructor from a type sets them: a whole Private built apart and copied
    // in is written in two halves and read back in one, which the processor cannot forward from its store buffer.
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
    params_.byName(u"AFTER_KEY").setAsString(QString::fromUtf8(PQgetvalue(last, lastRow, keyCol)));
    PgResultPtr r = run();
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw zorla::Error(platformText(PlatformMsg::NoResultSet));
    const int n = PQntuples(r.get());
    morePackets_ = n >= packetRows_;
    if (n == 0)
        return 0;
    packetStarts_.push_back(sourceRowsRead_);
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
    PgResultPtr r = run();
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw zorla::Error(platformText(PlatformMsg::NoResultSet));
    const int nf = PQnfields(r.get());
    columnDecodings_.assign(size_t(nf), Decoding::Text);
    for (int c = 0; c < nf; ++c) {
        const Oid t = PQftype(r.get(), c);
        columnDecodings_[size_t(c)] = decodingFor(t);
        int size = 0;
        const int mod = PQfmod(r.get(), c);
        if ((t == kVarchar || t == kBpchar) && mod > 4)
            size = mod - 4;
        addFieldDef(QString::fromUtf8(PQfname(r.get(), c)), fieldTypeForOid(t), size);
    }
    if (PGconn* c = database().handle())
        monthFirst_ = QByteArray(PQparameterStatus(c, "DateStyle")).contains("MDY");
    const int n = PQntuples(r.get());
    morePackets_ = packetRows_ > 0 && n >= packetRows_;
    records_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        records_[size_t(i)].src = i;
    result_ = std::move(r);
}

void Query::closeData()
{
    result_.reset();
    packets_.clear();
    packetStarts_.clear();
    morePackets_ = false;
}

QVariant Query::sourceValue(int srcRow, int col) const
{
    if (!result_ || srcRow < 0)
        return {};
    const PGresult* r = result_.get();
    int row = srcRow;
    if (!packetStarts_.empty() && srcRow >= packetStarts_.front()) {
        const size_t p = size_t(std::upper_bound(packetStarts_.begin(), packetStarts_.end(), srcRow) - packetStarts_.begin()) - 1;
        r = packets_[p].get();
        row = srcRow - packetStarts_[p];
    }
    // Results come in text format, where every value ends in a NUL and holds none: its length is where it ends,
    // and only an empty one may be NULL. One call into libpq for most cells.
    const char* text = PQgetvalue(r, row, col);
    if (!text || (text[0] == '\0' && PQgetisnull(r, row, col)))
        return {};
    return decode(columnDecodings_[size_t(col)], text, int(std::strlen(text)), monthFirst_);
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
