#include "platform/db/UpdateSql.h"
#include "platform/PlatformText.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlParser.h"

namespace zorla::db {

SqlText& UpdateSql::sql(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert: return insertSql;
    case UpdateKind::Delete: return deleteSql;
    case UpdateKind::Modify: break;
    }
    return modifySql;
}

void UpdateSql::apply(Database& db, UpdateKind kind, const DataSet& ds, const std::vector<QVariant>& values,
                      const std::vector<QVariant>& oldValues)
{
    const QString text = sql(kind).text();
    if (isBlankSql(text))
        return;
    const ParsedSql parsed = parseSql(text);
    std::vector<BindValue> binds;
    binds.reserve(size_t(parsed.names.size()));
    for (const QString& name : parsed.names) {
        const Field* f = ds.findField(name);
        bool old = false;
        if (!f && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            f = ds.findField(QStringView(name).mid(4));
            old = true;
        }
        if (!f)
            throw zorla::Error(platformText(PlatformMsg::FieldNotFound).arg(name));
        Param p(name);
        p.setType(f->type());
        p.setValue(old ? oldValues[size_t(f->index())] : values[size_t(f->index())]);
        binds.push_back(bindValue(p));
    }
    const PgResultPtr result = db.execute(parsed.text, binds);
    if (kind != UpdateKind::Modify || Pipeline::rowsAffected(result.get()) != 0)
        return;
    if (rowGoneText_.isEmpty())
        throw RowGoneError(platformText(PlatformMsg::RowGone), &ds);
    const Field* key = rowGoneKey_.isEmpty() ? nullptr : ds.findField(rowGoneKey_);
    throw RowGoneError(key ? rowGoneText_.arg(variantToText(oldValues[size_t(key->index())])) : rowGoneText_, &ds);
}

void UpdateSql::setRowGoneText(const QString& text, const QString& keyField)
{
    rowGoneText_ = text;
    rowGoneKey_ = keyField;
}

}  // namespace zorla::db
