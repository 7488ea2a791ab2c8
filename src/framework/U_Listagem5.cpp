#include "framework/U_Listagem5.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/report/TextMetrics.h"

#include <QFontMetrics>
#include <QSet>

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

namespace zorla {

using namespace report;

namespace {

// The field's values as a screen shows them: through its display format when it has one.
Formatter displayTextOf(const db::Field* field)
{
    if (!field || field->displayFormat.isEmpty())
        return {};
    const QString pattern = field->displayFormat;
    switch (field->type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return [pattern](const QVariant& v) {
            return v.isValid() && !v.isNull() ? fmt::formatFloat(pattern, db::variantToFloat(v)) : QString();
        };
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        return [pattern](const QVariant& v) {
            return v.isValid() && !v.isNull() ? fmt::formatDateTime(pattern, db::variantToDateTime(v)) : QString();
        };
    default:
        return {};
    }
}

bool isDateOrTime(const db::Field* field)
{
    if (!field)
        return false;
    switch (field->type()) {
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        return true;
    default:
        return false;
    }
}

}  // namespace

TF_Listagem5::TF_Listagem5()
{
    ColumnHeaderBand1 = &addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), pxToMm(24));
    DetailBand1 = &addBand(BandKind::Detail, QStringLiteral("DetailBand1"), pxToMm(19));
}

bool TF_Listagem5::alignsRight(GridKind kind, const db::Field* field)
{
    // Numbers only, in every kind of grid. Texts and dates right-aligned (as the table views once did) lose
    // their beginning when they are wider than their column: a text starts at its column's left edge and is
    // cut at its end.
    (void)kind;
    if (!field)
        return false;
    switch (field->type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return true;
    default:
        return false;
    }
}

void TF_Listagem5::CriaRelatorio(const ListedGrid& grid)
{
    dataSet = grid.dataSet;
    if (!dataSet)
        return;
    const double gap = pxToMm(10);
    // A hair more than the text, so that rounding never cuts its last letter.
    constexpr double kFolgaMm = 0.3;
    TextMetrics metrics;
    int n = 0;
    for (const ListedColumn& column : grid.columns) {
        if (grid.kind == GridKind::Banded && !column.visible)
            continue;
        ++n;
        const db::Field* field = dataSet->findField(column.fieldName);
        const Align align = alignsRight(grid.kind, field) ? Align::Right : Align::Left;
        const double left = ColumnHeaderBand1->elements.empty() ? pxToMm(1) : ColumnHeaderBand1->rightEdgeMm() + gap;
        double width = pxToMm(column.width);
        // What the screen shows whole prints whole: the caption in bold, the values in the detail's font.
        if (!column.whole.isEmpty()) {
            ReportFont negrito;
            negrito.bold = true;
            const ReportFont normal;
            for (qsizetype i = 0; i < column.whole.size(); ++i)
                width = std::max(width, metrics.widthMm(i == 0 ? negrito : normal, column.whole.at(i)) + kFolgaMm);
        }

        const QString labelName = QStringLiteral("ColumnLabel%1").arg(n);
        const QString fieldName = QStringLiteral("ColumnField%1").arg(n);
        Element& label = ColumnHeaderBand1->addLabel(labelName, {left, pxToMm(4), width, pxToMm(17)}, column.caption);
        label.font.bold = true;
        label.align = align;
        Element& data = DetailBand1->addField(fieldName, {left, pxToMm(1), width, pxToMm(17)}, column.fieldName);
        data.align = align;
        // Never printed in part: a number, and a date or time (a cut "17/12/20" reads as another year).
        data.number = align == Align::Right || isDateOrTime(field);
        data.format = displayTextOf(field);

        const double right = data.rectMm.right();
        if (right > bandWidthMm() && page.orientation == Orientation::Portrait)
            setOrientation(Orientation::Landscape);
        if (right > bandWidthMm()) {
            ColumnHeaderBand1->remove(labelName);
            DetailBand1->remove(fieldName);
        }
    }
}

void TF_Listagem5::CriaRelatorio(const ui::DbGrid& grid)
{
    ListedGrid listed;
    listed.kind = grid.kind();
    listed.dataSet = grid.dataSource() ? grid.dataSource()->dataSet() : nullptr;
    const db::DatasetModel* model = grid.datasetModel();
    const QFontMetrics tela = grid.fontMetrics();
    for (int i = 0; i < grid.columnCount(); ++i) {
        const ui::DbColumn& c = grid.column(i);
        ListedColumn listed_column{c.caption, c.width, c.fieldName, c.visible, {}};
        if (model && listed.dataSet && i < model->columnCount()) {
            // The caption and the values the screen shows whole (a column the grid widened for them included; a
            // last column stretched to the grid's edge adds only room, not text).
            const int mostrada = std::max(c.width, grid.isColumnHidden(i) ? 0 : grid.columnWidth(i));
            listed_column.whole << c.caption;
            QSet<QString> vistos;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString texto = model->data(model->index(r, i), Qt::DisplayRole).toString();
                if (texto.isEmpty() || vistos.contains(texto))
                    continue;
                vistos.insert(texto);
                if (tela.horizontalAdvance(texto) <= mostrada)
                    listed_column.whole << texto;
            }
        }
        listed.columns.push_back(listed_column);
    }
    CriaRelatorio(listed);
}

}  // namespace zorla
