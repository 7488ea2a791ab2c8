#pragma once
// TF_Listagem5: the printed listing of what a list screen's grid shows. CriaRelatorio builds one column
// per grid column, in the grid's order: a bold caption in the column header and the field's value in
// the detail band, at the column's width (widened to what the screen shows whole in it), 10 pixels apart. A caption or text wider than its column is cut
// at its end; a number, a date or a time is never cut: it prints as "#" filling its column. A column that
// no longer fits the portrait page turns the page to landscape; a column that does not fit the landscape
// page either is left out, and the following columns are still tried.
//
// The grid is described by ListedGrid (its kind, its dataset and its columns), so that each kind of
// grid only has to describe itself.

#include "framework/U_Relatorio_Default5.h"
#include "platform/ui/DbGrid.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zorla {

namespace db {
class Field;
}

// The kinds of grid a list screen lists: a standard data grid, a table view, a banded table view.
using GridKind = ui::DbGrid::Kind;

struct ListedColumn {
    QString caption;
    int width = 0;  // in screen pixels
    QString fieldName;
    bool visible = true;
    // What the screen shows whole in the column (its caption first, then its values): the paper column is widened until each
    // prints whole in the listing's fonts, so that what fits on the screen fits on paper.
    QStringList whole;
};

struct ListedGrid {
    GridKind kind = GridKind::Standard;
    db::DataSet* dataSet = nullptr;
    std::vector<ListedColumn> columns;
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    // Builds the listing from the grid; without a dataset the listing gets no columns. Columns of a
    // banded view that are hidden are not listed; those of the other kinds are.
    void CriaRelatorio(const ListedGrid& grid);
    // The same for a grid on a screen: its kind, the dataset of its data source and its columns, each as wide as
    // the screen shows it and wide enough on paper for the caption and the values the screen shows whole.
    void CriaRelatorio(const ui::DbGrid& grid);

    // Whether a field's values are right-aligned in a listing of that kind of grid: numbers, in every kind;
    // texts and dates start at their column's left edge.
    static bool alignsRight(GridKind kind, const db::Field* field);

    report::Band* ColumnHeaderBand1;
    report::Band* DetailBand1;
};

}  // namespace zorla
