#pragma once
// A column of a dataset, seen at the dataset's current record.

#include "platform/db/FieldType.h"
#include "platform/format/ConversionError.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zorla::db {

class DataSet;

class Field {
public:
    Field(DataSet* dataSet, int index, const QString& name, FieldType type, int size = 0);

    DataSet& dataSet() const { return *ds_; }
    int index() const { return index_; }
    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    // Declared width of a text column (0 when unbounded or not text).
    int size() const { return size_; }
    bool isBlob() const { return type_ == FieldType::Blob || type_ == FieldType::Memo; }

    // The value at the current record; an invalid QVariant is NULL. Inline (DataSet.h): a screen reads it for
    // every cell.
    inline QVariant value() const;
    bool isNull() const;
    // The value before the record's cached change (NULL for an inserted record).
    QVariant oldValue() const;

    // Writes need the dataset in edit or insert state ("Dataset not in edit or insert mode") and a field
    // that is not read-only. The value is converted to the field's type (a ConversionError changes
    // nothing); an empty text in a text field is NULL, as the database holds it.
    void setValue(const QVariant& v);
    // Parses the text by the field's type: numbers with the decimal comma, dates as dd/mm/yyyy [hh:mm:ss].
    void setAsString(const QString& text);
    void setAsInteger(qint64 v) { setValue(QVariant(v)); }
    void setAsFloat(double v) { setValue(QVariant(v)); }
    void setAsDateTime(const QDateTime& v) { setValue(QVariant(v)); }
    void setAsBoolean(bool v) { setValue(QVariant(v)); }
    void clear() { setValue(QVariant()); }
    // A blob or memo field written since the record became current (or since the last cancel).
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    // The value as this field would hold it; raises ConversionError.
    QVariant convert(const QVariant& v) const;
    // Conversions as the original's fields made them: NULL gives "", 0, or an invalid date; a text that
    // is no number raises a conversion error.
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    // How screens show the field.
    QString displayLabel;
    QString displayFormat;
    QString editMask;
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
    bool required = false;

private:
    friend class DataSet;
    DataSet* ds_;
    bool modified_ = false;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
};

// A value that does not fit the field or parameter type: the formats' conversion error.
using ConversionError = fmt::ConversionError;

// Value conversions shared by fields and parameters; they raise ConversionError.
QString variantToText(const QVariant& v);
double variantToFloat(const QVariant& v);
qint64 variantToInteger(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
bool variantToBoolean(const QVariant& v);

}  // namespace zorla::db

// Field::value's definition, which needs the whole dataset.
#include "platform/db/DataSet.h"
