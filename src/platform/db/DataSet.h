#pragma once
// The rows of a result, with a current record and the navigation of the original's datasets:
// first() on open; next() past the last row stays on it and sets eof(); prior() before the first stays
// on it and sets bof(). Field lookup ignores case; fields keep the order of the query's columns.

#include "platform/db/Field.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace zorla::db {

class Database;

enum class DsState { Inactive, Browse, Edit, Insert };

class DataSet : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    void open();
    void close();
    bool active() const { return state_ != DsState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DsState state() const { return state_; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // 1-based number of the current record; 0 when there is none.
    int recNo() const { return current_ < 0 ? 0 : current_ + 1; }
    void setRecNo(int n);
    int recordCount() const { return int(records_.size()); }
    bool isEmpty() const { return records_.empty(); }

    // Moves to the first record whose fields (names separated by ';') hold the values (one value, or a
    // QVariantList of one per field). Texts compare exactly unless caseInsensitive; partialKey matches
    // a text's beginning. Returns whether a record was found; the cursor stays put otherwise.
    bool locate(const QString& fieldNames, const QVariant& values, bool caseInsensitive = false,
                bool partialKey = false);

    int fieldCount() const { return int(fields_.size()); }
    Field& fieldAt(int i) { return *fields_.at(i); }
    const Field& fieldAt(int i) const { return *fields_.at(i); }
    // Raises "Field 'X' not found" when the dataset has no such field.
    Field& field(QStringView name);
    Field* findField(QStringView name);
    QStringList fieldNames() const;

    // The value of column col at the current record (or at record row).
    QVariant fieldValue(int col) const;
    QVariant valueAt(int row, int col) const;

    // Called by a database that goes away before its datasets.
    virtual void forgetDatabase() {}

    Hook beforeOpen, afterOpen, beforeClose, afterClose, afterScroll;

signals:
    void activeChanged(bool active);
    void currentChanged();

protected:
    // Loads the fields and the rows; called by open().
    virtual void openData() = 0;
    virtual void closeData() {}
    // Value of a source row that no edit has touched yet.
    virtual QVariant sourceValue(int srcRow, int col) const { return {}; }

    void clearFields() { fields_.clear(); }
    Field& addFieldDef(const QString& name, FieldType type, int size = 0);

    // A row of the dataset: either still the source's row (values empty) or values of its own.
    struct Record {
        int src = -1;
        std::vector<QVariant> values;
    };
    std::vector<Record> records_;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DsState state_ = DsState::Inactive;

    void scrolled();
    static void runHook(const Hook& h, DataSet& ds) { if (h) h(ds); }

private:
    std::vector<std::unique_ptr<Field>> fields_;
};

}  // namespace zorla::db
