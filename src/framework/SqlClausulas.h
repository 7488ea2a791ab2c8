#pragma once
// What the list, filter and search screens share when they rewrite a statement: the clause marker lines
// between which a condition and an order are placed, and the quoting of a column name taken from a
// query's own field list.

#include <QString>

#include <optional>

namespace zorla {

namespace db {
class Field;
}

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

// The column of a query's field as the text the grid shows for it, rendered by the server in the form of a
// Brazilian session whatever the session's own settings: text columns as they stand; dates "DD/MM/YYYY",
// date-times with " HH24:MI:SS" after it unless the time is midnight (or always, or never, when the field's
// display format shows a time or none); times "HH24:MI:SS"; numbers with a decimal comma and no trailing
// zeros ("12,5", "1234,5", "3"). Searches and filters compare and pattern-match a non-text column in this
// form, so that what the user types as the grid shows it finds the row.
QString colunaComoTexto(const db::Field& field);

// A number typed as a Brazilian user writes it: a decimal comma, thousands dots in groups of three
// ("12,5", "-1.234,5", "7"), blanks around it. Nothing for anything else ("12.5", "1.23,4", "abc").
std::optional<double> numeroDigitado(const QString& texto);

}  // namespace zorla
