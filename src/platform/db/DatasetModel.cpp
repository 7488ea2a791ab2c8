/*
 * Presents the records of a dataset as Qt table rows and keeps the view's current row and the
 * dataset's current record in step. rebuild() works out which field each column shows and how many
 * rows there are; cell values are not stored but read from the dataset when data() is asked.
 * Notifications from the data link then either refresh cells, grow or shrink the row count in
 * begin/end pairs, or reset the model. An edit goes the other way: setData() moves the record,
 * opens the edit and writes the field.
 */
#include "platform/db/DatasetModel.h"

#include "platform/DateTime.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

#include <QItemSelectionModel>

namespace zorla::db {

bool isNumericField(const Field& field)
{
    return field.type() == FieldType::Integer || field.type() == FieldType::Float;
}

// Nulls are answered before the format is looked at, so a null number shows as empty text rather
// than as a formatted zero.
QString formatFieldValue(const Field& field, const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (!format.isEmpty()) {
        switch (field.type()) {
        case FieldType::Integer:
        case FieldType::Float:
            return fmt::formatFloat(format, variantToFloat(value));
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time: {
            // variantToDateTime() throws for a bare QTime, so a time is first placed on the zero
            // date to give the formatter a full date and time.
            const QDateTime dt = field.type() == FieldType::Time && value.typeId() == QMetaType::QTime
                ? makeDateTime(fmt::zeroDate(), value.toTime())
                : variantToDateTime(value);
            return dt.isValid() ? fmt::formatDateTime(format, dt) : QString();
        }
        // The other field types ignore the format and fall through to the plain text below.
        default:
            break;
        }
    }
    return variantToText(value);
}

QString fieldDisplayText(const Field& field, const QVariant& value)
{
    return formatFieldValue(field, value, field.displayFormat);
}

QString fieldEditText(const Field& field, const QVariant& value)
{
    return variantToText(value);
}

DatasetModel::DatasetModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent)
{
    // Without a source nothing is rebuilt: the model stays at no columns and zero rows until
    // setSource() is called.
    if (source)
        setSource(source);
}

DatasetModel::~DatasetModel() = default;

void DatasetModel::setSource(DataSource* s)
{
    setDataSource(s);  // reports activeChanged, which rebuilds
}

void DatasetModel::setColumns(const QStringList& fieldNames)
{
    // The names are kept apart from columns_, so they can be set before the dataset is active and
    // are looked up again at each rebuild.
    wanted_ = fieldNames;
    rebuild();
}

// Recomputes columns_ and rows_ inside a model reset. The reset makes an attached selection model
// lose its current index, so syncSelection() has to run after endResetModel() to restore it.
void DatasetModel::rebuild()
{
    beginResetModel();
    columns_.clear();
    rows_ = 0;
    if (DataSet* ds = active() ? dataSet() : nullptr) {
        // With no names given, visible fields are taken in dataset order: if fields 0 and 2 of
        // three are visible, columns_ is {0, 2} and model column 1 shows field 2.
        if (wanted_.isEmpty()) {
            for (int i = 0; i < ds->fieldCount(); ++i)
                if (ds->fieldAt(i).visible)
                    columns_.push_back(i);
        } else {
            // Named fields keep the order of the list, and their visible flag is not consulted.
            for (const QString& n : wanted_)
                columns_.push_back(ds->field(n).index());
        }
        rows_ = ds->recordCount();
    }
    endResetModel();
    syncSelection();
}

Field* DatasetModel::fieldOfColumn(int column) const
{
    DataSet* ds = dataSet();
    if (!ds || column < 0 || column >= int(columns_.size()))
        return nullptr;
    return &ds->fieldAt(columns_[size_t(column)]);
}

// Returns the first column showing the field, ignoring case, or -1 when the field is not among the
// columns.
int DatasetModel::columnOfField(QStringView name) const
{
    for (size_t c = 0; c < columns_.size(); ++c)
        if (Field* f = fieldOfColumn(int(c)); f && f->name().compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

int DatasetModel::currentRow() const
{
    DataSet* ds = dataSet();
    // Record numbers start at 1 and rows at 0, so record 5 is row 4; -1 means there is no current
    // row.
    return ds && ds->active() ? ds->recNo() - 1 : -1;
}

void DatasetModel::setCurrentRow(int row)
{
    DataSet* ds = dataSet();
    // Asking for the row that is already current does nothing, which also stops the selection and
    // the dataset from answering each other in a loop.
    if (!ds || !ds->active() || row < 0 || row == currentRow())
        return;
    ds->setRecNo(row + 1);
}

void DatasetModel::attach(QItemSelectionModel* selection)
{
    // Only the links from the old selection model to this object are cut; its other connections
    // stay. Passing null just detaches.
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        // Changes made by syncSelection() itself arrive here too and must not be sent back to the
        // dataset.
        if (syncing_ || !cur.isValid())
            return;
        setCurrentRow(cur.row());
        // A refused move (a failed post) puts the view back on the dataset's record.
        if (currentRow() != cur.row())
            syncSelection();
    });
    syncSelection();
}

void DatasetModel::syncSelection()
{
    // An index of this model is meaningless to a selection model that works over another one, such
    // as a proxy.
    if (!selection_ || selection_->model() != this)
        return;
    const int row = currentRow();
    if (row < 0 || row >= rows_)
        return;
    // The column is kept so that a move between records leaves the cursor in the same column.
    const int col = selection_->currentIndex().isValid() ? selection_->currentIndex().column() : 0;
    // Leaving early here keeps the user's selection, which ClearAndSelect would replace.
    if (selection_->currentIndex().row() == row)
        return;
    syncing_ = true;
    // With no columns, min() gives -1 and max() lifts it back to 0.
    selection_->setCurrentIndex(index(row, std::max(0, std::min(col, columnCount() - 1))),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against the cached counts, the same ones the view was told about.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= int(columns_.size()))
        return {};
    DataSet* ds = dataSet();
    if (!ds)
        return {};
    const int col = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return fieldDisplayText(ds->fieldAt(col), ds->valueAt(index.row(), col));
    case Qt::EditRole:
        // Editors get the typed value, not the formatted text, so a display format never has to be
        // parsed back.
        return ds->valueAt(index.row(), col);
    case Qt::TextAlignmentRole:
        return isNumericField(ds->fieldAt(col)) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const Field* f = fieldOfColumn(section);
    return f ? QVariant(f->displayLabel) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Field* f = fieldOfColumn(index.column());
    DataSet* ds = dataSet();
    if (f && !f->readOnly && ds && ds->canModify())
        fl |= Qt::ItemIsEditable;
    return fl;
}

// Writes go to the dataset's current record, so the order matters: move to the row, enter edit,
// then write. dataChanged is not emitted here but from recordChanged().
bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_)
        return false;
    Field* f = fieldOfColumn(index.column());
    if (!f || f->readOnly)
        return false;
    DataSet& ds = f->dataSet();
    setCurrentRow(index.row());
    // If the move was refused, another record is still current and writing now would change the
    // wrong row.
    if (currentRow() != index.row())
        return false;
    dataSource()->edit();
    if (!ds.editing())
        return false;
    // Text takes the setAsString() path, where an empty string becomes null instead of a converted
    // value.
    if (value.typeId() == QMetaType::QString)
        f->setAsString(value.toString());
    else
        f->setValue(value);
    return true;
}

void DatasetModel::activeChanged()
{
    rebuild();
}

// When the record count still equals rows_, the cells are announced as changed, which keeps the
// view's selection and scroll position. Any other count, say 12 against 10, needs a full reset.
void DatasetModel::dataSetChanged()
{
    DataSet* ds = dataSet();
    if (ds && ds->active() && ds->recordCount() == rows_ && !columns_.empty()) {
        // Same shape: only values moved.
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        syncSelection();
        return;
    }
    rebuild();
}

void DatasetModel::scrolled()
{
    syncSelection();
    emit currentRowChanged(currentRow());
}

// A null field stands for the whole current row. A field that has no column needs no repaint.
void DatasetModel::recordChanged(Field* field)
{
    const int row = currentRow();
    if (row < 0 || row >= rows_ || columns_.empty())
        return;
    if (field) {
        const int c = columnOfField(field->name());
        if (c >= 0)
            emit dataChanged(index(row, c), index(row, c));
    } else {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

void DatasetModel::stateChanged()
{
    recordChanged(nullptr);
}

// Qt requires the begin call before the row count changes, so this and rowInserted() must come as
// a pair around the insertion.
void DatasetModel::rowAboutToBeInserted(int row)
{
    beginInsertRows({}, row, row);
}

void DatasetModel::rowInserted(int row)
{
    // The count must be raised before endInsertRows(), because views ask rowCount() as soon as
    // that signal arrives.
    ++rows_;
    endInsertRows();
}

void DatasetModel::rowsAboutToBeAppended(int last)
{
    // Both ends are inclusive: with rows_ at 100 and last at 149, fifty rows are announced.
    beginInsertRows({}, rows_, last);
}

void DatasetModel::rowsAppended(int)
{
    // The count is read from the dataset again rather than added up, and must be set before
    // endInsertRows().
    rows_ = dataSet() ? dataSet()->recordCount() : 0;
    endInsertRows();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    const DataSet* ds = dataSet();
    return !parent.isValid() && ds && ds->active() && ds->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    // rows_ is left alone here; it grows in rowsAppended().
    if (DataSet* ds = dataSet(); !parent.isValid() && ds)
        ds->fetchMore();
}

void DatasetModel::rowAboutToBeRemoved(int row)
{
    beginRemoveRows({}, row, row);
}

void DatasetModel::rowRemoved(int row)
{
    // As with insertion, the count must be right before the end call lets views read it.
    --rows_;
    endRemoveRows();
}

}  // namespace zorla::db
