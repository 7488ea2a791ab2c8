#pragma once
// A table model over a data source: one row per record, one column per field (all visible fields, or
// those given to setColumns). The dataset's current record follows the view's current row (attach a
// selection model, or call setCurrentRow), and moving to another row posts a pending edit first.
// setData() puts the dataset into edit through the data source and writes the field; a text from an
// editor is parsed by the field's type. It raises what the dataset raises (a conversion error, a
// failed post): the view that calls it guards the call.
// A dataset that reads in packets grows as the view scrolls (canFetchMore, fetchMore).
// Cells show the field's display text (its displayFormat for numbers and dates); numbers are aligned
// to the right.

#include "platform/db/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>

class QItemSelectionModel;

namespace zorla::db {

// What a control shows for a value of the field when it is not being edited: numbers through the
// field's displayFormat (formatFloat), dates and times through it (formatDateTime), anything else, and
// every field without a format, as its plain text. NULL shows nothing.
QString fieldDisplayText(const Field& field, const QVariant& value);
// The same with an explicit format (empty: the plain text).
QString formatFieldValue(const Field& field, const QVariant& value, const QString& format);
// The text a user edits: the plain text of the value (numbers without grouping, dates dd/mm/yyyy).
QString fieldEditText(const Field& field, const QVariant& value);
bool isNumericField(const Field& field);

class DatasetModel : public QAbstractTableModel, private DataLink {
    Q_OBJECT
public:
    explicit DatasetModel(DataSource* source = nullptr, QObject* parent = nullptr);
    ~DatasetModel() override;

    DataSource* source() const { return dataSource(); }
    void setSource(DataSource* s);
    // Field names shown, in order; empty: every visible field.
    void setColumns(const QStringList& fieldNames);
    Field* fieldOfColumn(int column) const;
    int columnOfField(QStringView name) const;

    int currentRow() const;
    void setCurrentRow(int row);
    // Keeps the selection model's current row and the dataset's current record together.
    void attach(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A dataset reading in packets: the view reads the next one as it scrolls to the last row read. fetchMore
    // raises what the reading raises: a view over it guards the call (DbGrid does).
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void currentRowChanged(int row);

private:
    void activeChanged() override;
    void dataSetChanged() override;
    void scrolled() override;
    void recordChanged(Field* field) override;
    void stateChanged() override;
    void rowAboutToBeInserted(int row) override;
    void rowInserted(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved(int row) override;
    void rowsAboutToBeAppended(int last) override;
    void rowsAppended(int first) override;
    void rebuild();
    void syncSelection();

    QStringList wanted_;
    std::vector<int> columns_;  // field index per column
    int rows_ = 0;
    bool syncing_ = false;
    QPointer<QItemSelectionModel> selection_;
};

}  // namespace zorla::db
