#pragma once
// What the list, filter and search screens share when they rewrite a statement: the clause marker lines
// between which a condition and an order are placed, and the quoting of a column name taken from a
// query's own field list.

#include <QString>

namespace zorla {

inline const QString kClausulaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kClausulaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// A column name as a quoted identifier, embedded double quotes doubled: the name is matched exactly and
// can never end the identifier early.
inline QString quotedIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace zorla
