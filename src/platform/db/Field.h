#pragma once
// A column of a dataset, seen at the dataset's current record.

#include "platform/db/FieldType.h"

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

    // The value at the current record; an invalid QVariant is NULL.
    QVariant value() const;
    bool isNull() const;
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
    DataSet* ds_;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
};

// Value conversions shared by fields and parameters.
QString variantToText(const QVariant& v);
double variantToFloat(const QVariant& v);
qint64 variantToInteger(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);

}  // namespace zorla::db
