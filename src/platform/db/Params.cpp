/*
 * Holds a statement's named values together with the type each one binds as. The first value given
 * to an Unknown parameter fixes its type through fieldTypeOf; later values keep that type until
 * setType or a typed setter replaces it. Lookups scan the list in order, so the first match
 * answers, and rebuild and assignValues use them to carry values across lists.
 */
#include "platform/db/Params.h"
#include "platform/PlatformText.h"

#include "platform/Error.h"

namespace zorla::db {

void requireTextWithoutNul(QStringView text, const QString& what)
{
    if (text.contains(QChar(u'\0')))
        throw zorla::Error(QStringLiteral("%1 contém o caractere nulo (NUL), que um texto do banco de "
                                          "dados não pode guardar. Retire-o e tente de novo.")
                               .arg(what));
}

FieldType fieldTypeOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return FieldType::String;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // An invalid variant also ends here, so a NULL given to an Unknown parameter leaves its type
    // open for the next value.
    default:
        return FieldType::Unknown;
    }
}

void Param::setValue(const QVariant& v)
{
    value_ = v;
    if (type_ == FieldType::Unknown)
        type_ = fieldTypeOf(v);
}

bool Param::isNull() const
{
    if (!value_.isValid() || value_.isNull())
        return true;
    // Bytes typed as String are UTF-8 text, so empty ones are NULL, while an empty Blob remains a
    // value.
    if (value_.typeId() == QMetaType::QByteArray && type_ == FieldType::String)
        return value_.toByteArray().isEmpty();
    return value_.typeId() == QMetaType::QString && value_.toString().isEmpty();
}

QString Param::asString() const
{
    if (value_.typeId() == QMetaType::QByteArray && type_ == FieldType::String)
        return QString::fromUtf8(value_.toByteArray());
    return value_.isValid() ? value_.toString() : QString();
}

Param* Params::find(QStringView name)
{
    for (Param& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* Params::find(QStringView name) const
{
    for (const Param& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Params::byName(QStringView name)
{
    if (Param* p = find(name))
        return *p;
    throw zorla::Error(platformText(PlatformMsg::ParameterNotFound).arg(name));
}

const Param& Params::byName(QStringView name) const
{
    if (const Param* p = find(name))
        return *p;
    throw zorla::Error(platformText(PlatformMsg::ParameterNotFound).arg(name));
}

Param& Params::add(const QString& name)
{
    // Duplicates are not checked. The returned reference points into the list, so a later add may
    // invalidate it.
    items_.append(Param(name));
    return items_.last();
}

void Params::rebuild(const QStringList& names)
{
    // Built apart because find still reads the old list: from A, B to B, C, B keeps its value, C
    // starts Unknown and A is dropped.
    QList<Param> next;
    for (const QString& n : names) {
        if (const Param* old = find(n)) {
            Param p(n);
            // Without the type, UTF-8 bytes held as String would be inferred as Blob.
            p.setType(old->type());
            p.setValue(old->value());
            next.append(p);
        } else {
            next.append(Param(n));
        }
    }
    items_ = next;
}

void Params::assignValues(const Params& other)
{
    for (Param& p : items_) {
        if (const Param* o = other.find(p.name())) {
            // Type first: an Unknown one is then inferred from the value that follows.
            p.setType(o->type());
            p.setValue(o->value());
        }
    }
}

}  // namespace zorla::db
