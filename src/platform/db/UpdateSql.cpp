/*
 * Writes one changed row by choosing the statement for the kind of change, turning its names into
 * numbered parameters and binding them from the row's new and old values. The affected-row count
 * then decides the outcome: when a change touched nothing, a second query may tell a changed row
 * from a missing one, and the refusal travels as an exception.
 */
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

namespace {

std::vector<BindValue> bindsOf(const ParsedSql& parsed, const DataSet& ds, const std::vector<QVariant>& values,
                               const std::vector<QVariant>& oldValues)
{
    std::vector<BindValue> binds;
    binds.reserve(size_t(parsed.names.size()));
    // The binds follow the order of parsed.names, so the first name supplies $1. A repeated name
    // has one number and one bind.
    for (const QString& name : parsed.names) {
        const Field* f = ds.findField(name);
        bool old = false;
        // The full name is tried first, so a field itself called OLD_PRICE gives its new value.
        // Only when there is none does OLD_PRICE mean the old value of PRICE.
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
    return binds;
}

}  // namespace

void UpdateSql::apply(Database& db, UpdateKind kind, const DataSet& ds, const std::vector<QVariant>& values,
                      const std::vector<QVariant>& oldValues)
{
    const QString text = sql(kind).text();
    if (isBlankSql(text))
        return;
    const ParsedSql parsed = parseSql(text);
    const PgResultPtr result = db.execute(parsed.text, bindsOf(parsed, ds, values, oldValues));
    // An insert's row count is not examined, so one that stores no row without an error passes.
    if (kind == UpdateKind::Insert || Pipeline::rowsAffected(result.get()) != 0)
        return;
    const bool stale = !existsSql_.isEmpty();
    if (kind == UpdateKind::Delete && !stale)
        return;
    // Both statements bind from the same values, so the old key finds the row even when the change
    // edits the key. A row found here still exists but no longer matches; refuse() does not
    // return, so the code below means the row is gone.
    if (stale) {
        const ParsedSql exists = parseSql(existsSql_);
        const PgResultPtr found = db.execute(exists.text, bindsOf(exists, ds, values, oldValues));
        if (PQntuples(found.get()) > 0)
            refuse(rowChangedText_, ds, oldValues);
    }
    if (rowGoneText_.isEmpty())
        throw RowGoneError(platformText(PlatformMsg::RowGone), &ds);
    refuse(rowGoneText_, ds, oldValues);
}

void UpdateSql::refuse(const QString& text, const DataSet& ds, const std::vector<QVariant>& oldValues) const
{
    // With no key field set or found, the text goes out unaltered, a "%1" in it included.
    const Field* key = rowGoneKey_.isEmpty() ? nullptr : ds.findField(rowGoneKey_);
    throw RowGoneError(key ? QString(text).arg(variantToText(oldValues[size_t(key->index())])) : text, &ds);
}

void UpdateSql::refuseStaleRow(const QString& existsSql, const QString& changedText)
{
    existsSql_ = existsSql;
    rowChangedText_ = changedText;
}

QString UpdateSql::sameAsRead(const QStringList& fields, const QHash<QString, QString>& expressions)
{
    QStringList conditions;
    // Both values go into one arg() call, so a "%2" inside an expression is not replaced in turn.
    // The lookup in expressions is case-sensitive; without an entry, NAME is compared as the
    // column name.
    for (const QString& field : fields)
        // An empty text is read as one and bound as NULL: a column holding '' is as the dataset read it too.
        conditions << QStringLiteral("(%1 IS NOT DISTINCT FROM :OLD_%2\n        OR (CAST(%1 AS VARCHAR) = '' AND CAST(:OLD_%2 AS VARCHAR) IS NULL))")
                          .arg(expressions.value(field, field.toLower()), field);
    return conditions.join(QStringLiteral("\n   AND "));
}

void UpdateSql::setRowGoneText(const QString& text, const QString& keyField)
{
    rowGoneText_ = text;
    rowGoneKey_ = keyField;
}

}  // namespace zorla::db
