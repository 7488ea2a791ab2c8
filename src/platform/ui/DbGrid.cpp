/*
 * Shows a dataset as an editable table, with optional bands above the column titles and a row of
 * totals below the rows. Values pass from the dataset through the model, which applies the column
 * settings, to the delegate that paints cells and makes editors; typed values come back through
 * commitData and writeEditor into the model's write. The grid's current cell and the dataset's
 * current row follow each other, and syncing_ breaks the loop. A failed write sets commitFailed_,
 * which keeps the editor open and the grid on its cell. A post begun elsewhere first writes the
 * open editor through EditorLink.
 */
#include "platform/ui/DbGrid.h"
#include "platform/DateTime.h"
#include "platform/PlatformText.h"

#include "platform/format/ConversionError.h"
#include "platform/ui/DateTyping.h"
#include "platform/ui/FieldInput.h"

#include "platform/db/DatasetModel.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/LibraryApp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace zorla::ui {

namespace {

// Items are compared whole and untrimmed: with "S;Y" the text "y" matches, with "S; Y" it does
// not, because the second item is then " Y". An empty list still splits into one empty item, so an
// empty text matches it; isChecked rules NULL out before coming here.
bool checkedText(const QString& text, const QString& valueChecked)
{
    for (const QString& item : valueChecked.split(u';'))
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// ---- the model: the dataset model seen through the grid's columns ----

class DbGrid::Model : public db::DatasetModel {
public:
    explicit Model(DbGrid* grid) : grid_(grid) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A grid without designed columns gets null here, and the dataset model's own answer then
        // stands for the cell.
        const DbColumn* col = grid_->columnAt(index.column());
        db::Field* f = fieldOfColumn(index.column());
        if (!index.isValid() || !f || !col)
            return DatasetModel::data(index, role);
        const QVariant v = f->dataSet().valueAt(index.row(), f->index());
        switch (role) {
        case Qt::DisplayRole:
            // The delegate draws the box alone; a text here would also be measured and handed to
            // anyone reading the display role.
            if (col->checkBox)
                return {};
            // The column's own format wins over the field's. The footer has a separate one,
            // summaryFormat.
            return db::formatFieldValue(*f, v, col->displayFormat.isEmpty() ? f->displayFormat : col->displayFormat);
        case Qt::EditRole:
            // The plain text for typing, without the display format. writeEditor compares the
            // typed text with this same role to tell whether anything changed.
            return db::fieldEditText(*f, v);
        case Qt::CheckStateRole:
            if (!col->checkBox)
                return {};
            return isChecked(*col, *f, v) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (col->alignment)
                return int(col->alignment | Qt::AlignVCenter);
            return DatasetModel::data(index, role);
        default:
            return DatasetModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The vertical header is just a narrow strip beside the rows, so its sections answer with
        // an empty text instead of row numbers.
        if (orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        if (const DbColumn* col = grid_->columnAt(section)) {
            if (role == Qt::DisplayRole)
                return col->caption;
            if (role == Qt::TextAlignmentRole)
                return int(col->headerAlignment);
        }
        return DatasetModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags fl = DatasetModel::flags(index);
        const DbColumn* col = grid_->columnAt(index.column());
        // The read-only switch, the column's editable flag and the cellEditable callback are all
        // folded into canEditCell, so that painting, editors and writes agree on what may change.
        if (!grid_->canEditCell(index.row(), index.column()))
            return fl & ~Qt::ItemIsEditable;
        // A check box cell is checkable but not editable: Qt must open no editor on it, and the
        // change goes through the delegate's editorEvent to toggleCheck.
        if (col && col->checkBox)
            return (fl & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
        return fl;
    }

    // The entry for Qt's own callers, which cannot take an exception: a failure goes to the
    // guard's handler and the answer stays false. The grid's own paths call write directly,
    // because they must see the failure themselves.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        bool done = false;
        LibraryApp::instance().guard([&] { done = write(index, value, role); });
        return done;
    }

    // The view asks for the next packet of a dataset reading in packets from inside Qt's event handling, which
    // no exception may cross: a packet that cannot be read (the connection lost) is reported as a failure of the
    // screen, and the rows read so far stay. No second request while the report is shown.
    void fetchMore(const QModelIndex& parent) override
    {
        if (fetching_)
            return;
        fetching_ = true;
        LibraryApp::instance().guard([&] { DatasetModel::fetchMore(parent); });
        fetching_ = false;
    }

    // Raises what the dataset raises.
    bool write(const QModelIndex& index, const QVariant& value, int role)
    {
        // Asked again at the moment of writing, since the cellEditable callback may answer
        // differently now than when the editor was opened.
        if (!index.isValid() || !grid_->canEditCell(index.row(), index.column()))
            return false;
        const DbColumn* col = grid_->columnAt(index.column());
        if (role == Qt::CheckStateRole && col && col->checkBox) {
            // A check is stored as the first item of the matching list: with valueChecked "S;Y" a
            // check writes "S", although "Y" would be read as checked too. This branch returns
            // before onValidate, which therefore sees edited values and no checks.
            const bool on = value.toInt() == Qt::Checked;
            return DatasetModel::setData(
                index, (on ? col->valueChecked : col->valueUnchecked).section(u';', 0, 0), Qt::EditRole);
        }
        if (role != Qt::EditRole)
            return false;
        // Runs before the dataset is touched, so a callback that raises leaves the record as it
        // was.
        if (col && col->onValidate)
            col->onValidate(value);
        return DatasetModel::setData(index, value, role);
    }

    static bool isChecked(const DbColumn& col, const db::Field& f, const QVariant& v)
    {
        // NULL shows unchecked even where the valueChecked list holds an empty item.
        if (!v.isValid() || v.isNull())
            return false;
        // A Boolean field is read by its value; the valueChecked texts play no part in showing it.
        if (f.type() == db::FieldType::Boolean)
            return v.toBool();
        return checkedText(db::variantToText(v), col.valueChecked);
    }

private:
    DbGrid* grid_;
    bool fetching_ = false;
};

// ---- the delegate: cell styles, centred check boxes, the open editor ----

class DbGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Besides making the editor, this records it and its cell in the grid. writeEditor,
    // closeEditor and flushEditor all depend on that pair, so a new kind of editor must also reach
    // the end of this method.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // No editor for a check box, and the grid's record of an open editor is left untouched.
        const DbColumn* col = grid_->columnAt(index.column());
        if (col && col->checkBox)
            return nullptr;
        QWidget* editor = nullptr;
        if (col && col->editor == DbColumn::Editor::PickList) {
            auto* combo = new QComboBox(parent);
            combo->addItems(col->pickList);
            editor = combo;
        } else if (col && col->editor == DbColumn::Editor::Date) {
            auto* date = new QDateEdit(parent);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setCalendarPopup(true);
            typeDatesOverSelection(date, true);
            editor = date;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        if (col && col->editor == DbColumn::Editor::Button)
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                QAction* button = line->addAction(QIcon(), QLineEdit::TrailingPosition);
                button->setText(QStringLiteral("..."));
                button->setToolTip(QStringLiteral("Pesquisar"));
                // The line edit is the connection's context, so the connection ends with the
                // editor. Row and column are captured by value because the click is handled by the
                // grid, which checks the cell again in clickCellButton.
                QObject::connect(button, &QAction::triggered, line,
                                 [grid = grid_, column = index.column(), row = index.row()] {
                                     grid->clickCellButton(row, column);
                                 });
            }
        // The cell editor refuses what the column's field cannot hold, as the data-aware edits do.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            new FieldInputGuard(line, [grid = grid_, column = index.column()] {
                return grid->model_->fieldOfColumn(column);
            });
        grid_->editor_ = editor;
        grid_->editorIndex_ = index;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Other editors are filled by Qt through their user property, the same property
        // writeEditor reads back.
        auto* date = qobject_cast<QDateEdit*>(editor);
        if (!date) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        // A date editor writes only once the user changes its date (it cannot show a null one).
        db::Field* f = grid_->model_->fieldOfColumn(index.column());
        const QVariant v = f ? f->dataSet().valueAt(index.row(), f->index()) : QVariant();
        const QDateTime dt = v.isValid() && !v.isNull() ? db::variantToDateTime(v) : QDateTime();
        // Filling the editor must not count as the user's change: without the blocker, showing
        // today's date for a NULL would mark the editor changed and write that date on leaving.
        const QSignalBlocker quiet(date);
        date->setDate(dt.isValid() ? dt.date() : currentDate());
        // The view fills an open editor again when its row's data changes, so this mark keeps the
        // signal from being connected a second time. The zorlaChanged property it sets is what
        // makes writeEditor store the date.
        if (!date->property("zorlaWatched").toBool()) {
            date->setProperty("zorlaWatched", true);
            QObject::connect(date, &QDateEdit::dateChanged, date, [date] { date->setProperty("zorlaChanged", true); });
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // Must come before the style is applied, because it fills font, brush and text from the
        // model and would overwrite what cellStyleAt chose.
        initStyleOption(&opt, index);
        const CellStyle style = grid_->cellStyleAt(index.row(), index.column());
        opt.font = style.font;
        opt.fontMetrics = QFontMetrics(style.font);
        opt.backgroundBrush = style.background;
        // The same text colour goes into the normal and the highlighted role, so the cell's style
        // decides whichever of the two a platform style picks.
        opt.palette.setColor(QPalette::Text, style.foreground);
        opt.palette.setColor(QPalette::HighlightedText, style.foreground);
        opt.palette.setColor(QPalette::Highlight, style.background);
        const DbColumn* col = grid_->columnAt(index.column());
        if (col && col->checkBox) {
            // The check box alone, centred.
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            opt.text.clear();
            QStyle* st = opt.widget ? opt.widget->style() : QApplication::style();
            painter->fillRect(opt.rect, style.background);
            QStyleOptionButton box;
            // Only the size of this rectangle matters: the option has no geometry yet, and the
            // next line moves the indicator to the middle of the cell.
            box.rect = st->subElementRect(QStyle::SE_CheckBoxIndicator, &box, opt.widget);
            box.rect.moveCenter(opt.rect.center());
            box.state = QStyle::State_Enabled
                | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
            return;
        }
        opt.state &= ~QStyle::State_Selected;  // the style's colours carry the selection
        QStyle* st = opt.widget ? opt.widget->style() : QApplication::style();
        st->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }

    // For check box columns the toggle happens on the left button's release inside the cell, or on
    // Space. A press dragged out of the cell and released elsewhere changes nothing. Returning
    // true tells the view the event is used up.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const DbColumn* col = grid_->columnAt(index.column());
        if (!col || !col->checkBox)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const bool click = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if (click || space) {
            grid_->toggleCheck(index.row(), index.column());
            return true;
        }
        // Swallow the clicks' other halves so the view does not open an editor.
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }

private:
    DbGrid* grid_;
};

// ---- the header: column titles, and the bands above them ----

class DbGrid::BandHeader : public QHeaderView {
public:
    explicit BandHeader(DbGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    bool banded() const { return grid_->kind_ == Kind::Banded && !grid_->bands_.empty(); }
    void changeEvent(QEvent* event) override
    {
        // The header may have a font or style of its own, and a change of it does not have to
        // reach the grid's changeEvent; the measured captions are dropped here as well.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            grid_->captionAdvances_.byText.clear();
        QHeaderView::changeEvent(event);
    }
    // Calls the base class's sizeHint on purpose: this class's own adds bandHeight and the two
    // would call each other without end. With titles 22 pixels high, the band takes 22 and the
    // header asks for 44.
    int bandHeight() const { return banded() ? QHeaderView::sizeHint().height() : 0; }
    // Set at each press and read when sectionClicked arrives, so that a click on a band is not
    // taken for a click on the title beneath it.
    bool pressInBand = false;

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(s.height() + bandHeight());
        return s;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // The sections are painted first and the bands over them; the other way round the base
        // painting would cover the bands.
        QHeaderView::paintEvent(event);
        if (!banded())
            return;
        QPainter p(viewport());
        const int h = bandHeight();
        for (size_t b = 0; b < grid_->bands_.size(); ++b) {
            // A band runs from the leftmost to the rightmost of its visible columns: two columns
            // at 0 to 80 and 80 to 200 give a band from 0 to 200. A foreign column between them
            // would be covered too, which is why applyKind forbids moving columns in a banded
            // grid.
            int left = INT_MAX, right = INT_MIN;
            for (int c = 0; c < count(); ++c) {
                const DbColumn* col = grid_->columnAt(c);
                if (!col || col->band != int(b) || isSectionHidden(c))
                    continue;
                left = std::min(left, sectionViewportPosition(c));
                right = std::max(right, sectionViewportPosition(c) + sectionSize(c));
            }
            // A band whose columns are all hidden, or that has none, still holds the two starting
            // extremes and is not drawn.
            if (left >= right)
                continue;
            const GridBand& band = grid_->bands_[b];
            const QRect r(left, 0, right - left, h);
            p.fillRect(r, band.header.isValid() ? band.header : palette().color(QPalette::Button));
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(band.text.isValid() ? band.text : palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignCenter, band.caption);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        pressInBand = banded() && event->position().y() < bandHeight();
        // The press goes on to the base class even inside a band, so a column can be resized by
        // dragging its edge there.
        QHeaderView::mousePressEvent(event);
    }

private:
    DbGrid* grid_;
};

// ---- the footer row ----

class DbGrid::Footer : public QWidget {
public:
    explicit Footer(DbGrid* grid) : QWidget(grid), grid_(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* header = grid_->horizontalHeader();
        // Turns viewport positions into the footer's own. In the standard kind the footer starts
        // at the left of the 12 pixel row strip, so this is 12; without the strip it is 0.
        const int x0 = grid_->viewport()->geometry().left() - geometry().left();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QRect cell(x0 + header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            const QString text = grid_->footerText(c);
            if (text.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::Mid));
            p.fillRect(cell.adjusted(1, 2, -1, -2), palette().color(QPalette::Base));
            p.drawRect(cell.adjusted(1, 2, -2, -3));
            p.setPen(palette().color(QPalette::Text));
            const DbColumn* col = grid_->columnAt(c);
            // Numbers are expected here, so a column without an alignment of its own is totalled
            // to the right. The text is centred vertically whatever the column says.
            const Qt::Alignment align = col && col->alignment ? col->alignment : Qt::AlignRight;
            p.drawText(cell.adjusted(4, 0, -4, 0), int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
        }
    }

private:
    DbGrid* grid_;
};

// ---- a post started elsewhere writes the open editor first ----

class DbGrid::EditorLink : public db::DataLink {
public:
    explicit EditorLink(DbGrid* grid) : grid_(grid) {}

protected:
    void updateRecord() override { grid_->flushEditor(); }

private:
    DbGrid* grid_;
};

// ---- DbGrid ----

DbGrid::DbGrid(Kind kind, QWidget* parent)
    : QTableView(parent),
      kind_(kind),
      model_(std::make_unique<Model>(this)),
      editorLink_(std::make_unique<EditorLink>(this)),
      header_(new BandHeader(this)),
      footer_(new Footer(this)),
      delegate_(new Delegate(this))
{
    setHorizontalHeader(header_);
    setItemDelegate(delegate_);
    // A reset (each open and each close of the dataset) lays the grid out once, when the columns have their
    // widths again: the header's and the rows' count changes on the way do not each place the headers and
    // scroll bars. Marked from the model's end of the reset, ahead of the view's and header's own handling
    // (connected by setModel below) and up to ours: a reset the model gave up half way (a column naming a
    // field the dataset lacks) never ends, and must not leave the grid unplaced for good.
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { resetting_ = true; });
    // Must stand between the two modelReset connections: slots run in the order they were
    // connected, so the marking comes before the view's own handling and the laying out after it.
    setModel(model_.get());
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    footer_->hide();

    connect(model_.get(), &db::DatasetModel::currentRowChanged, this, [this] { followDataSet(); });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        // Cleared before applyColumns, whose call of updateGeometries would otherwise return at
        // once and leave the header and footer unplaced.
        resetting_ = false;
        applyColumns();
        followDataSet();
    });
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, [this] { followDataSet(); });
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, [this] { followDataSet(); });
    connect(model_.get(), &QAbstractItemModel::layoutChanged, footer_, [this] { footer_->update(); });
    // Keeps columns_ in step with what the user drags, so that the next applyColumns starts from
    // that width and not from the designed one.
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Only a width the user gave is the column's: not the titles' and values' at open, not the fitting,
        // not the last column's stretch to the grid's edge.
        const bool stretched = header_->stretchLastSection() && logical == lastVisibleColumn();
        if (logical >= 0 && logical < int(columns_.size()) && size > 0 && !autoSizing_ && !fitting_ && !stretched)
            columns_[size_t(logical)].width = size;
        footer_->update();
    });
    connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (!header_->pressInBand)
            emit titleClicked(logical);
    });
    // Comes last because it needs the header, the footer and the model in place.
    applyKind();
}

DbGrid::~DbGrid()
{
    // The model is a member and is destroyed before the QTableView base, so the view lets go of it
    // while both still exist.
    setModel(nullptr);
}

void DbGrid::setKind(Kind kind)
{
    kind_ = kind;
    applyKind();
}

// Puts everything that depends on the kind in one place; both the constructor and setKind come
// through here. The standard kind shows the row strip and selects single cells, the others select
// whole rows.
void DbGrid::applyKind()
{
    const bool standard = kind_ == Kind::Standard;
    verticalHeader()->setVisible(standard);
    verticalHeader()->setFixedWidth(12);
    setSelectionBehavior(standard ? SelectItems : SelectRows);
    setSelectionMode(SingleSelection);
    header_->setSectionsMovable(kind_ != Kind::Banded);
    applyEditTriggers();
    updateGeometries();
    header_->viewport()->update();
}

// A null view, or one that is no DbGrid, answers false.
bool DbGrid::isStandard(const QAbstractItemView* view)
{
    const auto* grid = qobject_cast<const DbGrid*>(view);
    return grid && grid->kind() == Kind::Standard;
}

db::DataSource* DbGrid::dataSource() const
{
    return model_->source();
}

void DbGrid::setDataSource(db::DataSource* source)
{
    editorLink_->setDataSource(source);
    model_->setSource(source);
    // Needed even when the column names are unchanged, since titles and widths are measured from
    // what the new source shows.
    applyColumns();
    followDataSet();
}

db::DatasetModel* DbGrid::datasetModel() const
{
    return model_.get();
}

// The layout runs before the caller gets the reference. Widths, visibility or other settings that
// affect the layout and are changed through it take effect the next time applyColumns runs.
DbColumn& DbGrid::addColumn(const QString& fieldName, const QString& caption, int width)
{
    DbColumn col;
    col.fieldName = fieldName;
    col.caption = caption;
    col.width = width;
    columns_.push_back(col);
    applyColumns();
    return columns_.back();
}

// The designed columns are searched first, letter case ignored. A grid without them shows the
// dataset's fields directly, and then the model knows the position.
int DbGrid::columnOfField(const QString& fieldName) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return model_->columnOfField(fieldName);
}

// Works in two passes when the list of fields changed: the first hands the names to the model,
// whose reset calls this method again, and the second finds the names equal and lays out widths
// and footer.
void DbGrid::applyColumns()
{
    QStringList names;
    for (const DbColumn& c : columns_)
        names << c.fieldName;
    if (names != appliedNames_) {
        // Stored before the model is told, because the reset calls back into this method while
        // setColumns is still running; with the old names still here it would start over each
        // time.
        appliedNames_ = names;
        // The model resets, and its reset brings us back here.
        LibraryApp::instance().guard([&] { model_->setColumns(names); });
        return;
    }
    // Marks the resizing below as the grid's own. Otherwise the sectionResized handler would take
    // a width widened for a long text as the column's design, and the column could not become
    // narrower again.
    autoSizing_ = true;
    for (size_t i = 0; i < columns_.size() && int(i) < model_->columnCount(); ++i) {
        const DbColumn& c = columns_[i];
        setColumnHidden(int(i), !c.visible);
        // The widest of design, title and content wins: designed 60, title 75 and content 90 give
        // 90. A column without a designed width is not sized here, and a fitted grid leaves the
        // sizing to fitColumns.
        if (c.width > 0 && !fit_)
            setColumnWidth(int(i), std::max({c.width, captionWidth(int(i)), contentWidth(int(i), c.width)}));
    }
    // The columns of the dataset's own fields (a grid without columns) take their title's and content's.
    for (int i = int(columns_.size()); i < model_->columnCount() && !fit_; ++i)
        setColumnWidth(i, std::max(captionWidth(i), contentWidth(i, 0)));
    autoSizing_ = false;
    footer_->setVisible(footerVisible());
    // The last column reaches the grid's edge.
    if (!fit_)
        horizontalHeader()->setStretchLastSection(true);
    if (fit_)
        fitColumns();
    updateGeometries();
    header_->viewport()->update();
    footer_->update();
}

// Turning it off leaves the fitted widths in place until applyColumns next runs.
void DbGrid::setFitColumnsToWidth(bool on)
{
    fit_ = on;
    if (on)
        fitColumns();
}

int DbGrid::cellWidthFor(const QString& sample) const
{
    // The delegate's margins on both sides and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a text of 50 pixels and a style margin of 2, the margin here is 3 and the cell needs 50
    // + 6 + 6 = 62.
    return advance(cellAdvances_, fontMetrics(), font(), sample) + 2 * margin + 6;
}

// Remembers measured texts, since each layout measures up to 200 rows per column and the same
// texts return. The memo is keyed by text alone and holds for one font at a time, so metrics must
// belong to the font passed with it.
int DbGrid::advance(Advances& memo, const QFontMetrics& metrics, const QFont& font, const QString& text) const
{
    constexpr qsizetype kTextsKept = 4096;
    // Another font makes every stored width wrong, and a full memo is emptied whole instead of
    // dropping single entries; either way it fills again from the next texts.
    if (!(memo.font == font) || memo.byText.size() >= kTextsKept) {
        memo.byText.clear();
        memo.font = font;
    }
    if (const auto found = memo.byText.constFind(text); found != memo.byText.cend())
        return *found;
    const int w = metrics.horizontalAdvance(text);
    memo.byText.insert(text, w);
    return w;
}

void DbGrid::changeEvent(QEvent* event)
{
    // A font or a style of the grid's own or from its window measures texts anew (a screen of another
    // resolution reaches the grid as a change of font).
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        cellAdvances_.byText.clear();
        captionAdvances_.byText.clear();
    }
    QTableView::changeEvent(event);
}

int DbGrid::captionWidth(int column) const
{
    if (column < 0 || column >= model_->columnCount())
        return 0;
    const QString caption = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    // Room for the sort indicator too.
    const QHeaderView* titles = horizontalHeader();
    return advance(captionAdvances_, titles->fontMetrics(), titles->font(), caption) + 2 * margin + 8;
}

// Returns a logical index, or -1 when all columns are hidden, which matches no column in the
// sectionResized handler.
int DbGrid::lastVisibleColumn() const
{
    // In the order shown (the user may have moved the columns).
    for (int v = header_->count() - 1; v >= 0; --v) {
        const int c = header_->logicalIndex(v);
        if (!header_->isSectionHidden(c))
            return c;
    }
    return -1;
}

int DbGrid::contentWidth(int column, int designed) const
{
    // The rows read at open (a long list is measured on its first rows); a long text is not followed
    // beyond the widest of the designed width and kMaxContentWidth: the grid scrolls for the rest.
    constexpr int kRowsMeasured = 200;
    constexpr int kMaxContentWidth = 360;
    const DbColumn* col = columnAt(column);
    // A check box has no text to measure, so the title or the designed width decides.
    if (col && col->checkBox)
        return 0;
    const int rows = std::min(model_->rowCount(), kRowsMeasured);
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
        const QString text = model_->data(model_->index(r, column), Qt::DisplayRole).toString();
        if (!text.isEmpty())
            widest = std::max(widest, cellWidthFor(text));
    }
    // A text of 500 pixels in a column designed at 100 gets 360; designed at 400 it gets 400. The
    // limit holds a long text back but does not cut a column below its own design.
    return std::min(widest, std::max(designed, kMaxContentWidth));
}

// Shares the viewport's width among the visible columns. Spare room goes to the stretch columns,
// or to all when none is marked, in proportion to their wanted widths; missing room is taken from
// what each column wants above its minimum. Below the sum of the minimums the columns keep them
// and the grid scrolls.
void DbGrid::fitColumns()
{
    // Changing widths can show or hide a scroll bar, which resizes the viewport and brings
    // resizeEvent back here. The flag also keeps the fitted widths from being stored as the
    // user's.
    if (fitting_ || columns_.empty())
        return;
    fitting_ = true;
    struct Room {
        int column;
        int min;
        int wanted;
        bool stretch;
    };
    std::vector<Room> rooms;
    bool anyStretch = false;
    for (size_t i = 0; i < columns_.size() && int(i) < model_->columnCount(); ++i) {
        const DbColumn& c = columns_[i];
        if (!c.visible)
            continue;
        // The minimum is never below the title's width, so a title stays readable however narrow
        // the grid gets.
        const int min = std::max(c.minWidth > 0 ? c.minWidth : 0, captionWidth(int(i)));
        rooms.push_back({int(i), min, std::max({min, c.width, contentWidth(int(i), c.width)}), c.stretch});
        anyStretch = anyStretch || c.stretch;
    }
    const int available = viewport()->width();
    long wanted = 0;
    long least = 0;
    long stretching = 0;
    for (const Room& r : rooms) {
        wanted += r.wanted;
        least += r.min;
        if (r.stretch || !anyStretch)
            stretching += r.wanted;
    }
    std::vector<int> widths;
    for (const Room& r : rooms) {
        double w = r.wanted;
        if (available >= wanted) {
            // Wanted widths of 100 and 200 in 400 pixels leave 100 over, shared one to two: 133.3
            // and 266.7, cut to 133 and 266. The pixel lost by cutting is added to the last column
            // further down.
            if ((r.stretch || !anyStretch) && stretching > 0)
                w += double(available - wanted) * r.wanted / double(stretching);
        } else if (available > least) {
            // With minimums of 50 and 50, wanted 100 and 200, and 200 pixels available, half of
            // the difference can be kept: 75 and 125. The divisor cannot be zero, as this branch
            // needs room above the minimums and below the wanted sum.
            w = r.min + double(r.wanted - r.min) * double(available - least) / double(wanted - least);
        } else {
            w = r.min;
        }
        widths.push_back(int(w));
    }
    // What the rounding left goes to the last column, so that the columns end at the grid's edge.
    if (!widths.empty() && available > least) {
        long sum = 0;
        for (int w : widths)
            sum += w;
        widths.back() += int(std::max(0L, available - sum));
    }
    QHeaderView* titles = horizontalHeader();
    // Qt's stretching of the last section would override the width computed for it, so it is off
    // while the grid does the fitting.
    titles->setStretchLastSection(false);
    for (size_t k = 0; k < rooms.size(); ++k) {
        // An interactive section accepts a width set from code and still lets the user drag it.
        titles->setSectionResizeMode(rooms[k].column, QHeaderView::Interactive);
        setColumnWidth(rooms[k].column, widths[k]);
    }
    fitting_ = false;
}

void DbGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (fit_)
        LibraryApp::instance().guard([this] { fitColumns(); });
}

// Null for an index outside the designed columns, which includes every column of a grid that has
// none and the -1 of an invalid index. Callers take null as a column without special settings.
const DbColumn* DbGrid::columnAt(int viewColumn) const
{
    if (viewColumn < 0 || viewColumn >= int(columns_.size()))
        return nullptr;
    return &columns_[size_t(viewColumn)];
}

int DbGrid::addBand(const QString& caption, const QColor& header, const QColor& text)
{
    bands_.push_back({caption, header, text});
    updateGeometries();
    header_->viewport()->update();
    // The number to put into a column's band member; bands are numbered from 0 in the order they
    // are added.
    return int(bands_.size()) - 1;
}

void DbGrid::setFooter(const QString& fieldName, Summary summary, const QString& format)
{
    const int c = columnOfField(fieldName);
    // Only a designed column can hold a summary. In a grid without them columnOfField may still
    // find the field through the model, and that position has no entry in columns_.
    if (c < 0 || c >= int(columns_.size()))
        throw Error(platformText(PlatformMsg::FieldNotFound).arg(fieldName));
    columns_[size_t(c)].summary = summary;
    columns_[size_t(c)].summaryFormat = format;
    applyColumns();
}

bool DbGrid::footerVisible() const
{
    for (const DbColumn& c : columns_)
        if (c.summary != Summary::None)
            return true;
    return false;
}

QWidget* DbGrid::footerWidget() const
{
    return footer_;
}

// Called from the footer's painting for each visible column. A sum reads all the dataset's records
// each time, so on a long list footerTotal is the way to supply a figure obtained elsewhere.
QString DbGrid::footerText(int column) const
{
    const DbColumn* col = columnAt(column);
    if (!col || col->summary == Summary::None)
        return {};
    db::DataSet* ds = dataSource() ? dataSource()->dataSet() : nullptr;
    const db::Field* f = model_->fieldOfColumn(column);
    if (!ds || !ds->active() || !f)
        return {};
    // The callback replaces both count and sum. A NULL or invalid answer leaves the cell blank
    // instead of falling back to the grid's own sum.
    if (footerTotal) {
        const QVariant total = footerTotal(*f, col->summary);
        return total.isValid() && !total.isNull() ? fmt::formatFloat(col->summaryFormat, db::variantToFloat(total))
                                                  : QString();
    }
    if (col->summary == Summary::Count)
        return fmt::formatFloat(col->summaryFormat, ds->recordCount());
    double sum = 0;
    bool any = false;
    for (int row = 0; row < ds->recordCount(); ++row) {
        const QVariant v = ds->valueAt(row, f->index());
        if (!v.isValid() || v.isNull())
            continue;
        try {
            sum += db::variantToFloat(v);
            // Set after the conversion, so a value that is no number is skipped and does not count
            // as found. Values 10, NULL and 5.5 give 15.5; a column with nothing to add shows
            // blank, not zero.
            any = true;
        } catch (const Error&) {
        }
    }
    return any ? fmt::formatFloat(col->summaryFormat, sum) : QString();
}

int DbGrid::footerHeight() const
{
    return footerVisible() ? fontMetrics().height() + 10 : 0;
}

void DbGrid::setReadOnly(bool on)
{
    readOnly_ = on;
    applyEditTriggers();
    viewport()->update();
}

// SelectedClicked and AnyKeyPressed let the user type straight into the current cell. These
// triggers decide when Qt tries to open an editor; whether the cell allows it is still up to the
// model's flags.
void DbGrid::applyEditTriggers()
{
    setEditTriggers(readOnly_ ? NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

// The cheap tests come first; the callback is asked only when the grid and the column allow the
// edit. It runs inside the guard because Qt asks for flags from its own event handling.
bool DbGrid::canEditCell(int row, int column) const
{
    if (readOnly_)
        return false;
    const DbColumn* col = columnAt(column);
    if (col && !col->editable)
        return false;
    bool ok = true;
    if (cellEditable)
        LibraryApp::instance().guard([&] { ok = cellEditable(row, column); });
    return ok;
}

CellStyle DbGrid::cellStyleAt(int row, int column) const
{
    CellStyle s;
    s.row = row;
    s.column = column;
    s.field = model_->fieldOfColumn(column);
    const QModelIndex current = currentIndex();
    // Follows the current cell: the whole row where rows are selected, otherwise that cell alone.
    s.selected = current.isValid() && current.row() == row
        && (selectionBehavior() == SelectRows || current.column() == column);
    // The editor is a separate widget that takes the focus from the grid, so without the second
    // test opening it would switch the row to the inactive colours.
    const bool active = hasFocus() || (editor_ && editor_->hasFocus());
    s.background = s.selected ? palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight)
                              : palette().color(QPalette::Base);
    s.foreground = s.selected ? palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText)
                              : palette().color(QPalette::Text);
    s.font = font();
    // Called last, with row, column, field, selection and default colours filled in, so the
    // callback can change just what it wants. It runs for every painted cell and should be quick.
    if (cellStyle)
        LibraryApp::instance().guard([&] { cellStyle(s); });
    return s;
}

void DbGrid::toggleCheck(int row, int column)
{
    LibraryApp::instance().guard([&] {
        const DbColumn* col = columnAt(column);
        if (!col || !col->checkBox || !canEditCell(row, column))
            return;
        const QModelIndex index = model_->index(row, column);
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Calls write and not setData, so a failure leaves this block before the post below; a
        // refused write returns false and posts nothing either.
        if (!model_->write(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole))
            return;
        if (col->immediatePost)
            model_->source()->dataSet()->post();
    });
}

void DbGrid::clickCellButton(int row, int column)
{
    LibraryApp::instance().guard([&] {
        const DbColumn* col = columnAt(column);
        if (!col || col->editor != DbColumn::Editor::Button || !col->onButtonClick || !canEditCell(row, column))
            return;
        if (model_->currentRow() != row) {
            model_->setCurrentRow(row);
            // The dataset may refuse to leave its record, for instance when a pending change
            // cannot be posted. The handler would then work on another record than the one whose
            // button was clicked, so it is not run.
            if (model_->currentRow() != row)
                return;
            followDataSet();
        }
        col->onButtonClick();
    });
}

// Moves the view to the dataset's current row and keeps the column, limited to those that exist:
// column 5 becomes 2 when three are left. Nothing happens when the row is already current, so
// repeated notices cost little.
void DbGrid::followDataSet()
{
    const int row = model_->currentRow();
    if (row < 0 || row >= model_->rowCount() || !selectionModel())
        return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row)
        return;
    int col = cur.isValid() ? cur.column() : 0;
    col = std::max(0, std::min(col, model_->columnCount() - 1));
    // While set, currentChanged does not send the row back to the dataset that just announced it.
    syncing_ = true;
    // A grid that lets the user pick several rows keeps the picks while the dataset walks through them.
    const bool multi = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    selectionModel()->setCurrentIndex(model_->index(row, col),
                                      multi ? QItemSelectionModel::NoUpdate
                                            : QItemSelectionModel::ClearAndSelect
                                                  | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                      : QItemSelectionModel::NoUpdate));
    syncing_ = false;
}

// Returns the view to a cell without moving the dataset. An invalid index, as when the dataset has
// no current row, leaves the view where it is.
void DbGrid::backTo(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    syncing_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                     : QItemSelectionModel::NoUpdate));
    syncing_ = false;
}

// Moves the dataset after the user moved in the view, in a fixed order: the open editor is written
// first, and only then does the dataset change row. Otherwise the typed text would go into the
// record arrived at.
void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Cleared here so that a failure seen after the next call belongs to this move. The base class
    // calls commitData and closeEditor, and commitData is what sets it.
    commitFailed_ = false;
    QTableView::currentChanged(current, previous);  // commits an open editor
    if (syncing_ || !current.isValid())
        return;
    if (commitFailed_) {
        // The cell keeps its editor and the text typed: stay on it.
        backTo(previous);
        if (editor_)
            editor_->setFocus();
        return;
    }
    // Moving along the same row changes nothing for the dataset.
    if (previous.isValid() && previous.row() == current.row())
        return;
    LibraryApp::instance().guard([&] { model_->setCurrentRow(current.row()); });
    // The dataset has the last word: if it stayed on its record, or went to another one, the view
    // goes to that row.
    if (model_->currentRow() != current.row())
        backTo(model_->index(model_->currentRow(), previous.isValid() ? previous.column() : current.column()));
    viewport()->update();
}

// Stores the editor's value in its cell and raises on failure, so each caller decides: commitData
// reports it and keeps the editor, flushEditor lets it stop the post.
void DbGrid::writeEditor(QWidget* editor)
{
    if (!editor || !editorIndex_.isValid())
        return;
    const QModelIndex index = editorIndex_;
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // A date still being typed is settled first; a refused one leaves the cell as it was.
        if (!finishDateTyping(date))
            date->setProperty("zorlaChanged", false);
        if (date->property("zorlaChanged").toBool()) {
            date->setProperty("zorlaChanged", false);
            model_->write(index, makeDateTime(date->date()), Qt::EditRole);
        }
        return;
    }
    // The user property is the one Qt edits by, such as text for a line edit and currentText for a
    // combo box, so this works without knowing the editor's class.
    const QByteArray name = editor->metaObject()->userProperty().name();
    const QVariant typed = editor->property(name.constData());
    // Without this test merely opening and leaving a cell would put the dataset into edit. The
    // comparison is by text, as the edit role delivers text.
    if (typed.toString() == index.data(Qt::EditRole).toString())
        return;  // unchanged: no edit
    try {
        if (model_->write(index, typed, Qt::EditRole))
            editedColumn_ = index.column();
    } catch (const fmt::ConversionError&) {
        // A date or time typed into a text cell that is no such value: refused in the user's language.
        const db::Field* f = model_->fieldOfColumn(index.column());
        // An empty answer means there is no wording for this field, and the original failure goes
        // on unchanged.
        const QString recusa = f ? invalidFieldText(*f, typed.toString()) : QString();
        if (recusa.isEmpty())
            throw;
        throw Error(recusa);
    }
}

// Qt calls this from its event handling, so nothing may be thrown out of it.
void DbGrid::commitData(QWidget* editor)
{
    commitFailed_ = false;
    std::exception_ptr failure;
    try {
        writeEditor(editor);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Set before the handler runs: if showing the failure moves the focus and Qt then asks to
        // close the editor, closeEditor already knows to keep it.
        commitFailed_ = true;
        LibraryApp::instance().handle(failure);
    }
}

// Tells whether Tab from the current cell would wrap round. In a grid of three rows and two
// columns, the next cell after row 2, column 1 is row 0, column 0, which comes earlier in the
// order, so the focus leaves. No current cell, or nowhere else to go, leaves as well.
bool DbGrid::tabLeaves(bool next)
{
    const QModelIndex atual = currentIndex();
    if (!atual.isValid())
        return true;
    const QModelIndex destino = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!destino.isValid() || destino == atual)
        return true;
    // The order the cells are walked in: row by row, each row in the order its columns are shown.
    const auto ordem = [this](const QModelIndex& i) { return std::pair(i.row(), header_->visualIndex(i.column())); };
    return next ? ordem(destino) < ordem(atual) : ordem(destino) > ordem(atual);
}

bool DbGrid::focusNextPrevChild(bool next)
{
    // With an editor open the decision is left to closeEditor. Naming QWidget skips the table's
    // own version, which would walk to another cell.
    if (tabKeyNavigation() && !editor_ && tabLeaves(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Nothing is closed and no focus moves on: the typed text stays for the user to correct.
    if (commitFailed_ && editor == editor_) {
        editor->setFocus();
        return;
    }
    // Tab out of the last cell's editor (Shift+Tab out of the first's) leaves the grid, as from the cell.
    const bool proximo = hint == QAbstractItemDelegate::EditNextItem;
    const bool sai = (proximo || hint == QAbstractItemDelegate::EditPreviousItem) && tabLeaves(proximo);
    // Without the hint the base class closes the editor and does not wrap to the cell at the other
    // end.
    if (sai)
        hint = QAbstractItemDelegate::NoHint;
    // Runs when the method returns, after the editor is closed and onEdited has run, so the focus
    // goes on to the next control last.
    const auto saida = qScopeGuard([this, sai, proximo] {
        if (sai)
            QWidget::focusNextPrevChild(proximo);
    });
    QTableView::closeEditor(editor, hint);
    // With a hint to go on, the base call may already have opened the next cell's editor, and
    // createEditor has then put that one into editor_; it must not be cleared here.
    if (editor == editor_) {
        editor_ = nullptr;
        editorIndex_ = QPersistentModelIndex();
        // Taken and reset before the callback runs, so one edit is not announced again if onEdited
        // itself opens or closes an editor.
        const int edited = std::exchange(editedColumn_, -1);
        const DbColumn* col = edited >= 0 ? columnAt(edited) : nullptr;
        if (col && col->onEdited)
            LibraryApp::instance().guard([&] { col->onEdited(); });
    }
}

void DbGrid::flushEditor()
{
    if (!editor_)
        return;
    writeEditor(editor_);  // raises: the post does not happen
    editedColumn_ = -1;    // the post under way is the one that follows the edit
    QWidget* editor = editor_;
    // The record of the editor is cleared before closing, and the base class's closeEditor is
    // called directly, so neither onEdited nor the handling of Tab takes part in a post.
    editor_ = nullptr;
    editorIndex_ = QPersistentModelIndex();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DbGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // The view puts the model's value back into open editors; an editor with typed text keeps it (the
    // dataset entering edit for that very text changes the row).
    auto* line = qobject_cast<QLineEdit*>(editor_.data());
    const bool typed = line && line->isModified();
    const QString text = typed ? line->text() : QString();
    const int cursor = typed ? line->cursorPosition() : 0;
    QTableView::dataChanged(topLeft, bottomRight, roles);
    // Setting the text puts the cursor at the end and clears the modified mark. Both are restored;
    // without the mark the next change of the row would overwrite what the user typed.
    if (typed && line->text() != text) {
        line->setText(text);
        line->setModified(true);
        line->setCursorPosition(cursor);
    }
    footer_->update();
}

// Places the headers, the footer and the scroll bar around the rows. The base class lays out
// first, without knowing of a footer, and the rest corrects its result.
void DbGrid::updateGeometries()
{
    // Changing the margins resizes the viewport, and that leads back here; placing_ ends the
    // recursion. During a reset the work waits for applyColumns, which calls this method at its
    // end.
    if (placing_ || resetting_)
        return;
    placing_ = true;
    QTableView::updateGeometries();  // margins for the headers, the headers, the scroll bars
    const int fh = footerHeight();
    const QMargins m = viewportMargins();
    if (m.bottom() != fh)
        setViewportMargins(m.left(), m.top(), m.right(), fh);
    // Read after the margins are set, since they move the viewport's lower edge up by the footer's
    // height.
    const QRect vg = viewport()->geometry();
    if (verticalHeader()->isVisible())
        verticalHeader()->setGeometry(vg.left() - verticalHeader()->width(), vg.top(), verticalHeader()->width(),
                                      vg.height());
    if (fh > 0) {
        const int left = verticalHeader()->isVisible() ? vg.left() - verticalHeader()->width() : vg.left();
        footer_->setGeometry(left, vg.bottom() + 1, vg.right() + 1 - left, fh);
        // The rows now end higher up: scroll bar range by pixels.
        verticalScrollBar()->setRange(0, std::max(0, verticalHeader()->length() - vg.height()));
        verticalScrollBar()->setPageStep(vg.height());
    }
    placing_ = false;
}

void DbGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer is no part of the viewport and does not scroll with it, so it is painted again at
    // the columns' new positions. Vertical scrolling does not change it.
    if (dx)
        footer_->update();
}

}  // namespace zorla::ui
