#pragma once
// DbGrid: the rows of a data source in a table, as the original's standard data grid and its table and
// banded table views showed them.
//
// - Kinds: Standard (a cell cursor and a narrow indicator column at the left; Enter-as-Tab moves it to the
//   next column, see isStandard), Table and Banded (whole-row cursor, no indicator). A Banded grid shows a
//   row of bands, each over its columns, with its own header and text colours, above the column titles.
// - Columns (addColumn): field, caption, width, visible, editable, alignment (numbers right by default),
//   display format (the field's by default), check box (checked / unchecked values), band, footer summary,
//   and, when the columns fit the grid's width, a minimum width and whether the column stretches.
//   Without columns the grid shows every visible field of the dataset.
// - Widths: each time the data opens, a column takes the widest of its given width, its title and its
//   values (long texts up to a limit, then the grid scrolls), and the last column stretches to the grid's
//   edge; with fitColumnsToWidth the titles and values are what each column asks for before the fitting.
// - Footer summaries (setFooter): the count of rows or the sum of a column, formatted with formatFloat
//   ("Total:,0", ",0.00"), in a footer row under the columns. With footerTotal the totals come from it
//   (the server's sums of a dataset that reads its rows in packets) instead of the rows read.
// - The dataset's current record follows the grid's current row and back. Leaving a row posts its edit;
//   a post that fails keeps the grid on the row, and its error goes to LibraryApp's handler. A cell edit
//   that the field refuses (a text that is no number) keeps the cell editor open with the text typed.
//   A post started elsewhere first writes an open cell editor's text into its field.
// - Read-only mode, per-column editability and the cellEditable hook refuse edits and check toggles.
// - A column may check a typed value before it is written (onValidate) and act once its editor wrote and
//   closed (onEdited).
// - Cell editors (DbColumn::editor): text; a button edit, whose "..." runs the column's onButtonClick
//   (a search that fills the row's fields itself); a drop-down list of fixed values; a date editor.
// - cellStyle lets the screen colour and set the font of each cell before it is painted.
// - Tab and Shift+Tab move cell by cell, an open editor's included; from the last cell (Shift+Tab: the first)
//   they leave the grid, so that the controls after it are reached by keyboard.
// - Every slot and event of the grid runs inside LibraryApp's guard.

#include "platform/db/DataSource.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <deque>
#include <functional>
#include <memory>

namespace zorla::db {
class DatasetModel;
class Field;
}  // namespace zorla::db

namespace zorla::ui {

enum class Summary { None, Count, Sum };

struct DbColumn {
    QString fieldName;
    QString caption;
    int width = 64;
    bool visible = true;
    bool editable = true;
    Qt::Alignment alignment = {};  // none: numbers right, the rest left
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat;         // empty: the field's
    bool checkBox = false;
    enum class Editor { Text, Button, PickList, Date };
    Editor editor = Editor::Text;
    QStringList pickList;                // the drop-down's values
    std::function<void()> onButtonClick; // the button edit's button, on the grid's current row
    QString valueChecked = QStringLiteral("True");
    QString valueUnchecked = QStringLiteral("False");
    bool immediatePost = false;    // a toggled check box posts the row at once
    int band = -1;                 // index from addBand, -1 none
    Summary summary = Summary::None;
    QString summaryFormat;
    // With fitColumnsToWidth: the narrowest the column gets (0: its caption's width), and whether it
    // takes the room left over when the grid is wider than the columns.
    int minWidth = 0;
    bool stretch = false;
    // Checks a typed value before it reaches the field: raising refuses it (the cell keeps its editor and
    // the text typed; a SilentAbort after the screen's own message shows nothing more).
    std::function<void(const QVariant& value)> onValidate;
    // Runs once a cell editor of the column wrote its value into the field and closed.
    std::function<void()> onEdited;
};

struct GridBand {
    QString caption;
    QColor header;  // invalid: the palette's button colour
    QColor text;    // invalid: the palette's button text colour
};

// What the cellStyle hook may change before a cell is painted.
struct CellStyle {
    int row = -1;
    int column = -1;
    db::Field* field = nullptr;
    bool selected = false;
    QColor background;
    QColor foreground;
    QFont font;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    enum class Kind { Standard, Table, Banded };

    explicit DbGrid(Kind kind = Kind::Standard, QWidget* parent = nullptr);
    ~DbGrid() override;

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    // For EnterAsTab::setStandardGridTest.
    static bool isStandard(const QAbstractItemView* view);

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);
    db::DatasetModel* datasetModel() const;

    // The returned column may be changed; call applyColumns() afterwards for widths and visibility.
    DbColumn& addColumn(const QString& fieldName, const QString& caption, int width = 64);
    int columnCount() const { return int(columns_.size()); }
    DbColumn& column(int index) { return columns_.at(size_t(index)); }
    const DbColumn& column(int index) const { return columns_.at(size_t(index)); }
    int columnOfField(const QString& fieldName) const;
    void applyColumns();

    // Columns fill the grid's width: wider than needed, the stretching columns (all, when none is marked)
    // share the room left over; narrower, every column gives up room down to its minimum width; below
    // the sum of the minimums the grid scrolls sideways, so that each caption stays whole.
    void setFitColumnsToWidth(bool on);
    bool fitColumnsToWidth() const { return fit_; }
    void fitColumns();
    // The width a cell needs to show this text whole (margins included): a column's minimum for short
    // codes and dates.
    int cellWidthFor(const QString& sample) const;
    // The width the column's caption needs.
    int captionWidth(int column) const;
    // The width the column's widest value needs among the rows shown (up to the wider of designed and a
    // limit for long texts).
    int contentWidth(int column, int designed) const;
    // The rightmost column shown, in the order shown (-1 when none).
    int lastVisibleColumn() const;

    int addBand(const QString& caption, const QColor& header = {}, const QColor& text = {});
    const GridBand& band(int index) const { return bands_.at(size_t(index)); }
    int bandCount() const { return int(bands_.size()); }

    void setFooter(const QString& fieldName, Summary summary, const QString& format);
    bool footerVisible() const;
    // The footer's text under a column ("" when it has no summary).
    QString footerText(int column) const;
    QWidget* footerWidget() const;
    // The total under a column of the field, when the grid does not sum its rows itself: a number, or an
    // invalid QVariant for an empty footer.
    std::function<QVariant(const db::Field& field, Summary summary)> footerTotal;

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // Whether a cell takes edits now: read-only mode, the column's editable flag and cellEditable.
    bool canEditCell(int row, int column) const;
    std::function<bool(int row, int column)> cellEditable;

    std::function<void(CellStyle&)> cellStyle;
    // The style a cell is painted with: the defaults, then the cellStyle hook.
    CellStyle cellStyleAt(int row, int column) const;

    // Toggles a check-box cell as a click would (refused when the cell takes no edits).
    void toggleCheck(int row, int column);
    // Clicks a button edit's button as the user would: the row becomes the current one and the column's
    // onButtonClick runs, only while the cell takes edits (the button sits in the cell's editor).
    void clickCellButton(int row, int column);

signals:
    // A click on a column's title (not on a band).
    void titleClicked(int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab and Shift+Tab walk the cells; from the last cell (Shift+Tab: the first) they leave the grid for the
    // next (previous) control instead of wrapping round to the other end.
    bool focusNextPrevChild(bool next) override;

private:
    // Whether Tab (next) or Shift+Tab from the current cell would wrap round the grid: the grid is left instead.
    bool tabLeaves(bool next);
    class Model;
    class Delegate;
    class BandHeader;
    class Footer;
    class EditorLink;
    friend class Model;
    friend class Delegate;
    friend class BandHeader;
    friend class Footer;
    friend class EditorLink;

    const DbColumn* columnAt(int viewColumn) const;
    void followDataSet();
    void backTo(const QModelIndex& index);
    void writeEditor(QWidget* editor);
    void flushEditor();
    void applyKind();
    void applyEditTriggers();
    int footerHeight() const;
    // The advance of a text in the font of the cells (or of the captions), remembered while that font stays:
    // shaping a text is the costly part of laying a grid out, and a grid read again mostly shows the texts it
    // showed. Forgotten when the font or the style changes, and past a bound.
    struct Advances {
        QFont font;
        QHash<QString, int> byText;
    };
    int advance(Advances& memo, const QFontMetrics& metrics, const QFont& font, const QString& text) const;

    Kind kind_;
    std::deque<DbColumn> columns_;
    std::deque<GridBand> bands_;
    QStringList appliedNames_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<EditorLink> editorLink_;
    BandHeader* header_;
    Footer* footer_;
    Delegate* delegate_;
    bool readOnly_ = false;
    bool syncing_ = false;
    bool commitFailed_ = false;
    bool placing_ = false;
    bool resetting_ = false;  // the view handling the end of the model's reset: the grid is laid out after it
    bool fit_ = false;
    bool fitting_ = false;
    bool autoSizing_ = false;  // widths set from titles and contents, not chosen by the user
    mutable Advances cellAdvances_, captionAdvances_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    int editedColumn_ = -1;  // the open editor wrote its value into this column's field
};

}  // namespace zorla::ui
