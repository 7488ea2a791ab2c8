#pragma once
// A statement's named parameters. A parameter's type decides how its value reaches the server:
// String goes as untyped text (the server infers the type as for a literal; an empty text is NULL),
// Integer as int8, Float as numeric (shortest exact decimal), Date/DateTime as an ISO timestamp, Boolean as bool, Blob as bytea.
// A parameter of Unknown type takes the type of the value assigned to it.

#include "platform/db/FieldType.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

namespace zorla::db {

class Param {
public:
    Param() = default;
    explicit Param(const QString& name) : name_(name) {}

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    void setType(FieldType t) { type_ = t; }

    const QVariant& value() const { return value_; }
    // Keeps an explicit type; an Unknown parameter takes the value's own type.
    void setValue(const QVariant& v);
    bool isNull() const;
    void clear() { value_ = QVariant(); }

    void setAsString(const QString& v) { type_ = FieldType::String; value_ = v; }
    // A text already in UTF-8, sent as it stands (a large text is not converted again); empty is NULL.
    void setAsUtf8Text(const QByteArray& v) { type_ = FieldType::String; value_ = v; }
    void setAsInteger(qint64 v) { type_ = FieldType::Integer; value_ = v; }
    void setAsFloat(double v) { type_ = FieldType::Float; value_ = v; }
    void setAsDateTime(const QDateTime& v) { type_ = FieldType::DateTime; value_ = v; }
    void setAsDate(const QDate& v) { type_ = FieldType::Date; value_ = v; }
    void setAsBoolean(bool v) { type_ = FieldType::Boolean; value_ = v; }
    void setAsBlob(const QByteArray& v) { type_ = FieldType::Blob; value_ = v; }
    // A list as one array parameter, for "= ANY(:LIST)" and unnest(:LIST). Texts go as text[] (an empty
    // text is a NULL element, as an empty text parameter is NULL), numbers as numeric[] (NaN is a NULL
    // element). Each element is written by the array literal's quoting rules, so quotes, backslashes, commas,
    // braces, blanks and the word NULL reach the server as the texts they are.
    void setAsTextList(const QStringList& v) { type_ = FieldType::TextList; value_ = v; }
    void setAsFloatList(const QList<double>& v) { type_ = FieldType::FloatList; value_ = QVariant::fromValue(v); }

    QString asString() const;

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
};

class Params {
public:
    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    Param& operator[](int i) { return items_[i]; }
    const Param& operator[](int i) const { return items_.at(i); }
    // Case-insensitive; byName raises "Parameter 'X' not found" when there is none.
    Param& byName(QStringView name);
    const Param& byName(QStringView name) const;
    Param* find(QStringView name);
    const Param* find(QStringView name) const;
    Param& add(const QString& name);
    void clear() { items_.clear(); }
    // Replaces the list by these names, keeping the type and value of each name that stays.
    void rebuild(const QStringList& names);
    // Copies the value and type of every parameter of other that this list also has.
    void assignValues(const Params& other);

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    QList<Param> items_;
};

// The array literal of a list, each text element quoted: {"a","b\\\"c",NULL} for a, b"c and an empty
// text; {1.5,NULL} for 1.5 and NaN. A text holding NUL is refused; `what` names the list.
QByteArray textArrayLiteral(const QStringList& items, const QString& what);
QByteArray floatArrayLiteral(const QList<double>& items);

// The array literal of one parameter's values over many rows, for a statement that takes the rows at once
// (each column of them one array, unnest): each value written as the parameter binds it alone (a Float as
// its numeric, a DateTime as its ISO timestamp, a String as its text; NULL, and an empty text, as NULL), so
// that the rows reach the server as they would one statement a row. The literal goes as untyped text, which
// the statement casts to the column's array type.
class ArrayLiteral {
public:
    // The parameter's present value as the next element; refused as binding it would be refused (a text
    // holding NUL, an invalid date), and for a list or a blob, which no element holds.
    void append(const Param& p);
    // The element appended last, once more (for a value the same as the last one's, which binds the same):
    // false, and nothing appended, when there is none since the last clear.
    bool appendLastAgain();
    qsizetype size() const { return size_; }
    QByteArray text() const { return elements_ + '}'; }
    void clear();

private:
    QByteArray elements_ = QByteArrayLiteral("{");
    qsizetype size_ = 0;
    qsizetype lastStart_ = -1;  // where the last element's text starts in elements_
};

// The type a value of this kind binds as.
FieldType fieldTypeOf(const QVariant& v);

// PostgreSQL text cannot hold the NUL character, and libpq would cut the value there: a text holding one
// is refused with an error that names it. `what` names the value for the user and opens the sentence: "O parâmetro
// 'X'", "O campo 'Y' da linha 3".
void requireTextWithoutNul(QStringView text, const QString& what);

}  // namespace zorla::db
