/*
 * Gives typed access to one field of a dataset's current record and holds the conversions between
 * variants and field types. A Field passes its writes to the dataset; its as...() readers run the
 * value through the variantTo...() functions, which the table model uses as well. Those functions
 * turn null into a neutral value (empty text, 0, false or an invalid date), whereas convert()
 * keeps null as null. Text that cannot be read as a boolean raises ConversionError.
 */
#include "platform/db/Field.h"
#include "platform/PlatformText.h"
#include "platform/DateTime.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

#include "platform/db/DataSet.h"
#include "platform/Error.h"

#include <cmath>

namespace zorla::db {

Field::Field(DataSet* dataSet, int index, const QString& name, FieldType type, int size)
    : ds_(dataSet), index_(index), name_(name), type_(type), size_(size)
{
    // The label starts as the field name, so a header has something to show until another is
    // assigned.
    displayLabel = name;
}

QVariant Field::oldValue() const
{
    return ds_->oldValueAt(ds_->current_, index_);
}

void Field::setValue(const QVariant& v)
{
    ds_->writeField(*this, v);
}

// Brings a value to the type the field holds. Null stays null whatever the type, so it never turns
// into 0 or false here.
QVariant Field::convert(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown: {
        const QString s = variantToText(v);
        // Text fields do not tell empty from null: an empty string becomes null.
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
        // The time of day is dropped. Blank text gives an invalid date, which becomes null.
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = variantToDateTime(v);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Time:
        // A QTime has to be returned before the last line of this case, since variantToDateTime()
        // throws for it.
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            return QVariant(fmt::strToTime(t));
        }
        // From a date with a time only the clock part is kept.
        return QVariant(variantToDateTime(v).time());
    case FieldType::Blob:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        // Anything that is not already bytes is stored as the UTF-8 of its plain text, which
        // variantToText() decodes the same way.
        return QVariant(variantToText(v).toUtf8());
    case FieldType::TextList:
    case FieldType::FloatList:
        return v;
    }
    return v;
}

// Empty text means null for every field type, so clearing an integer field gives null and not 0.
void Field::setAsString(const QString& text)
{
    // Texts go through the same conversions; only the text types keep them as they are.
    setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

bool Field::isNull() const
{
    return ds_->fieldIsNull(index_);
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

// Text is trimmed and compared without regard to case: " t " gives true, blank gives false, and
// "yes" raises ConversionError with the text as it was given.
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
        throw ConversionError(platformText(PlatformMsg::InvalidBoolean).arg(v.toString()));
    }
    return v.toBool();
}

// Chooses the plain text by the type the variant holds, not by the field's type. Invalid dates and
// times give empty text.
QString variantToText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fmt::floatToStr(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().isValid() ? fmt::formatDateTime(QStringLiteral("ddddd"), v.toDate()) : QString();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? fmt::formatDateTime(QStringLiteral("c"), v.toDateTime()) : QString();
    case QMetaType::QTime:
        // The formatter takes a date with a time, so the time is put on the zero date; the format
        // prints the time part alone.
        return v.toTime().isValid() ? fmt::formatDateTime(QStringLiteral("tt"), makeDateTime(fmt::zeroDate(), v.toTime()))
                                    : QString();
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
        // Blank text counts as zero and is caught here, before the parser sees it.
        if (t.isEmpty())
            return 0.0;
        return fmt::strToFloat(v.toString());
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
        // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3,
        // where a plain cast would give 2 and -2.
        return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        return fmt::strToInt64(v.toString());
    }
    default:
        return v.toLongLong();
    }
}

// Null and blank text give an invalid QDateTime, so callers must test isValid() before using the
// result.
QDateTime variantToDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return asReading(v.toDateTime());
    case QMetaType::QDate:
        // A plain date becomes midnight of that day.
        return makeDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QDateTime();
        return fmt::strToDateTime(v.toString());
    }
    default:
        // Other types, a number or a bare QTime among them, are refused instead of being read as a
        // date.
        throw ConversionError(platformText(PlatformMsg::InvalidDateTime).arg(v.toString()));
    }
}

}  // namespace zorla::db
