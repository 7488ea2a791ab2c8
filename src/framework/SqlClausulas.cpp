/*
 * Supplies the two conversions the search dialog needs to compare a column with typed text: a SQL
 * expression that renders a column as text in Brazilian form, and a reader for numbers typed in
 * that form.
 */
#include "framework/SqlClausulas.h"

#include "platform/db/Field.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"

#include <QRegularExpression>

namespace zorla {

namespace {

// Whether a display format of the original's date patterns shows the time of day.
bool formatoComHora(const QString& formato)
{
    // The letter "m" is not tested because it also stands for the month: "dd/mm/yyyy" has no time,
    // "dd/mm/yyyy hh:nn" does.
    for (const QChar c : formato) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('h') || l == QLatin1Char('n') || l == QLatin1Char('s') || l == QLatin1Char('t'))
            return true;
    }
    return false;
}

}  // namespace

// The result is an expression over the quoted column name, ready to stand on the left of a
// comparison.
QString colunaComoTexto(const db::Field& field)
{
    const QString coluna = quotedIdentifier(field.name());
    const QString data = QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(coluna);
    const QString dataHora = QStringLiteral("to_char(%1, 'DD/MM/YYYY HH24:MI:SS')").arg(coluna);
    switch (field.type()) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        return coluna;
    case db::FieldType::Date:
        return data;
    case db::FieldType::DateTime:
        if (!field.displayFormat.isEmpty())
            return formatoComHora(field.displayFormat) ? dataHora : data;
        // With no display format, midnight counts as a plain date: 00:00 gives "10/01/2024" and
        // 08:30 gives "10/01/2024 08:30:00".
        return QStringLiteral("CASE WHEN CAST(%1 AS TIME) = TIME '00:00' THEN %2 ELSE %3 END").arg(coluna, data, dataHora);
    case db::FieldType::Time:
        return QStringLiteral("to_char(%1, 'HH24:MI:SS')").arg(coluna);
    case db::FieldType::Integer:
    case db::FieldType::Float:
        // 12.50 loses its trailing zero and swaps the point for a comma, giving "12,5"; 100.00
        // gives "100".
        return QStringLiteral("replace(CAST(trim_scale(CAST(%1 AS NUMERIC)) AS VARCHAR), '.', ',')").arg(coluna);
    case db::FieldType::Boolean:
        // A null matches neither branch and stays null.
        return QStringLiteral("CASE WHEN %1 THEN 'True' WHEN NOT %1 THEN 'False' END").arg(coluna);
    default:
        return QStringLiteral("CAST(%1 AS VARCHAR)").arg(coluna);
    }
}

// "1.234,5" gives 1234.5 and "1.234" gives 1234, as a point only groups thousands. "12.5" fits
// neither pattern and gives no value.
std::optional<double> numeroDigitado(const QString& texto)
{
    static const QRegularExpression agrupado(QStringLiteral("^ *[+-]?[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]*)? *$"));
    static const QRegularExpression simples(QStringLiteral("^ *[+-]?[0-9]+(,[0-9]*)? *$"));
    QString t = texto;
    // Points are dropped only once the groups of three are confirmed; dropping them first would
    // turn "12.5" into 125.
    if (agrupado.match(t).hasMatch())
        t.remove(QLatin1Char('.'));
    else if (!simples.match(t).hasMatch())
        return std::nullopt;
    // The Brazilian settings, whatever the application's are.
    return fmt::tryStrToFloat(t.trimmed(), fmt::FormatSettings{});
}

}  // namespace zorla
