#include "platform/db/MemDataSet.h"

#include "platform/Error.h"

namespace zorla::db {

void MemDataSet::addField(const QString& name, FieldType type, int size)
{
    if (active())
        throw zorla::Error(QStringLiteral("Cannot perform this operation on an open dataset"));
    for (const Def& d : defs_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            throw zorla::Error(QStringLiteral("Duplicate field name '%1'").arg(name));
    defs_.push_back({name, type, size});
}

void MemDataSet::clearFieldDefs()
{
    if (active())
        throw zorla::Error(QStringLiteral("Cannot perform this operation on an open dataset"));
    defs_.clear();
}

void MemDataSet::openData()
{
    for (const Def& d : defs_)
        addFieldDef(d.name, d.type, d.size);
}

}  // namespace zorla::db
