#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/Error.h"

#include <cmath>

namespace zorla::db {

Field::Field(DataSet* dataSet, int index, const QString& name, FieldType type, int size)
    : ds_(dataSet), index_(index), name_(name), type_(type), size_(size)
{
    displayLabel = name;
}

QVariant Field::value() const
{
    return ds_->fieldValue(index_);
}

QVariant Field::oldValue() const
{
    return ds_->oldValueAt(ds_->current_, index_);
}

void Field::setValue(const QVariant& v)
{
    ds_->writeField(*this, v);
}

QVariant Field::convert(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown: {
        const QString s = variantToText(v);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer:
        return QVariant(variantToInteger(v));
    case FieldType::Float:
        return QVariant(variantToFloat(v));
    case FieldType::Boolean:
        return QVariant(variantToBoolean(v));
    case FieldType::Date: {
        const QDateTime dt = variantToDateTime(v);
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = variantToDateTime(v);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Time:
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            for (const char* f : {"HH:mm:ss", "HH:mm"}) {
                const QTime tm = QTime::fromString(t, QLatin1String(f));
                if (tm.isValid())
                    return QVariant(tm);
            }
            throw ConversionError(QStringLiteral("'%1' is not a valid time").arg(t));
        }
        return QVariant(variantToDateTime(v).time());
    case FieldType::Blob:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        return QVariant(variantToText(v).toUtf8());
    }
    return v;
}

void Field::setAsString(const QString& text)
{
    // Texts go through the same conversions; only the text types keep them as they are.
    setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return variantToText(value());
}

double Field::asFloat() const
{
    return variantToFloat(value());
}

qint64 Field::asInteger() const
{
    return variantToInteger(value());
}

QDateTime Field::asDateTime() const
{
    return variantToDateTime(value());
}

bool Field::asBoolean() const
{
    return variantToBoolean(value());
}

bool variantToBoolean(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("0") || s.isEmpty())
            return false;
        throw ConversionError(QStringLiteral("'%1' is not a valid boolean value").arg(v.toString()));
    }
    return v.toBool();
}

namespace {

QString floatText(double d)
{
    // General format with 15 significant digits and the Brazilian decimal comma.
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    s.replace(QLatin1String("e+"), QLatin1String("E+"));
    s.replace(QLatin1String("e-"), QLatin1String("E-"));
    return s;
}

QString dateTimeText(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace

QString variantToText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatText(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return dateTimeText(v.toDateTime());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

double variantToFloat(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0.0;
        // Only the decimal comma separates decimals; a point makes the text invalid.
        bool ok = false;
        double d = 0.0;
        if (!t.contains(QLatin1Char('.'))) {
            QString c = t;
            c.replace(QLatin1Char(','), QLatin1Char('.'));
            d = c.toDouble(&ok);
        }
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        throw ConversionError(QStringLiteral("Could not convert a date into a number"));
    default:
        return v.toDouble();
    }
}

qint64 variantToInteger(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

QDateTime variantToDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QDateTime();
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                              "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
    }
    default:
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
    }
}

}  // namespace zorla::db
