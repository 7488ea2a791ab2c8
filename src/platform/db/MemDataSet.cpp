/*
 * Declarations pile up in defs_ while the dataset is closed, and each opening replays them in
 * order; openData leaves the list intact.
 */
#include "platform/db/MemDataSet.h"
#include "platform/PlatformText.h"

#include "platform/Error.h"

namespace zorla::db {

void MemDataSet::addField(const QString& name, FieldType type, int size)
{
    if (active())
        throw zorla::Error(platformText(PlatformMsg::DatasetOpen));
    // Names differing only in case collide: after "Code", adding "CODE" raises and changes
    // nothing.
    for (const Def& d : defs_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            throw zorla::Error(platformText(PlatformMsg::DuplicateFieldName).arg(name));
    defs_.push_back({name, type, size});
}

void MemDataSet::clearFieldDefs()
{
    if (active())
        throw zorla::Error(platformText(PlatformMsg::DatasetOpen));
    defs_.clear();
}

void MemDataSet::openData()
{
    for (const Def& d : defs_)
        addFieldDef(d.name, d.type, d.size);
}

}  // namespace zorla::db
