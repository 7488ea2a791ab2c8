#pragma once
// The rows of a result, with a current record, editing and cached updates, as the original's datasets
// behaved:
// - open() goes to the first row; next() past the last row stays on it and sets eof(); prior() before
//   the first stays on it and sets bof().
// - edit() on an empty dataset inserts; post() and cancel() outside edit or insert do nothing; moving
//   to another record (navigation, insert, locate, applyUpdates) posts an edited or inserted one first.
// - Field writes need edit or insert state; the record keeps its old values until commitUpdates().
// - With cached updates every posted change and delete waits in memory until applyUpdates() runs the
//   update object's statements in change order, in the caller's transaction. Rows applied in a
//   transaction that is rolled back are applied again by the next applyUpdates(). Without cached
//   updates each post or delete is applied at once.
// - Data sources (DataSource.h) hear of every change unless controls are disabled.
// Field lookup ignores case; fields keep the order of the query's columns.

#include "platform/db/Field.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorla::db {

class Database;
class DataSource;
class UpdateSql;

enum class DsState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete };
enum class UpdateStatus : quint8 { Unmodified, Modified, Inserted, Deleted };

// What a dataset tells its data sources.
enum class DataEvent {
    ActiveChanged,      // opened or closed
    DataSetChanged,     // anything may have changed: rows, values, the current record
    Scrolled,           // another record became the current one
    RecordChanged,      // a field of the current record (or the whole record) changed
    StateChanged,       // browse / edit / insert
    RowAboutToBeInserted, RowInserted, RowAboutToBeRemoved, RowRemoved,
    // Rows read in one more packet go after the last one: first the row number the last of them will have,
    // then the first of them.
    RowsAboutToBeAppended, RowsAppended
};

// An opaque handle to come back to a record; survives inserts and deletes of other records.
class Bookmark {
public:
    Bookmark() = default;
    bool isNull() const { return id_ == 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;

private:
    friend class DataSet;
    explicit Bookmark(qint64 id) : id_(id) {}
    qint64 id_ = 0;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    void open();
    // Drops a pending edit and every cached update.
    void close();
    bool active() const { return state_ != DsState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DsState state() const { return state_; }
    bool editing() const { return state_ == DsState::Edit || state_ == DsState::Insert; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // 1-based number of the current record; 0 when there is none.
    int recNo() const { return current_ < 0 ? 0 : current_ + 1; }
    void setRecNo(int n);
    // The rows read so far (a dataset reading in packets has read them all once canFetchMore() is false).
    int recordCount() const { return int(records_.size()); }
    bool isEmpty() const { return records_.empty(); }

    // Datasets that read their rows in packets (Query::setPacketRecords): whether rows remain unread, and the
    // next packet read and appended. next() past the last row read, last(), setRecNo() and locate() read what
    // they need; a view reads as it scrolls (DatasetModel).
    virtual bool canFetchMore() const { return false; }
    void fetchMore();
    void fetchAll();

    // Moves to the first record whose fields (names separated by ';') hold the values (one value, or a
    // QVariantList of one per field). Texts compare exactly unless caseInsensitive; partialKey matches
    // a text's beginning. Returns whether a record was found; the cursor stays put otherwise.
    bool locate(const QString& fieldNames, const QVariant& values, bool caseInsensitive = false,
                bool partialKey = false);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const { return rowOf(b) >= 0; }
    // Raises "Record not found" when the record is gone.
    void gotoBookmark(const Bookmark& b);

    // Editing. insert() adds a row before the current one, append() at the end.
    void insert();
    void append();
    void edit();
    // Flushes the data links (DataSource::updateRecord), runs beforePost (an exception there, a silent
    // abort included, leaves the state as it was) and keeps the change.
    void post();
    void cancel();
    // Deletes the current record ("Cannot perform this operation on an empty dataset" when none).
    void remove();
    // Asks the data links to write pending control text into the fields; raises when not editing.
    void updateRecord();
    // Whether fields, rows and records may be changed at all ("Cannot modify a read-only dataset").
    virtual bool canModify() const { return true; }

    // Cached updates.
    bool cachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool on);
    UpdateSql* updateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSql* u) { updateObject_ = u; }
    // True from the first cached change until commitUpdates() or cancelUpdates().
    bool updatesPending() const;
    void applyUpdates();
    // The applied values become the old values; deleted rows are forgotten.
    void commitUpdates();
    // Back to the values of the last commitUpdates(): deleted rows return, inserted rows vanish.
    void cancelUpdates();
    UpdateStatus updateStatus() const;

    // While disabled (counted), data sources hear nothing; enabling tells them everything changed.
    void disableControls() { ++disabled_; }
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    int fieldCount() const { return int(fields_.size()); }
    Field& fieldAt(int i) { return *fields_.at(i); }
    const Field& fieldAt(int i) const { return *fields_.at(i); }
    // Raises "Field 'X' not found" when the dataset has no such field.
    Field& field(QStringView name);
    Field* findField(QStringView name);
    const Field* findField(QStringView name) const;
    QStringList fieldNames() const;

    // The value of column col at the current record (or at record row).
    QVariant fieldValue(int col) const { return valueAt(current_, col); }
    QVariant valueAt(int row, int col) const
    {
        if (row < 0 || row >= int(records_.size()) || col < 0 || col >= int(fields_.size()))
            return {};
        const Record& r = records_[size_t(row)];
        return r.values.empty() ? sourceValue(r.src, col) : r.values[size_t(col)];
    }
    QVariant oldValueAt(int row, int col) const;
    // Whether that value is null (or missing), without building it where the source can tell.
    bool fieldIsNull(int col) const { return isNullAt(current_, col); }
    bool isNullAt(int row, int col) const
    {
        if (row < 0 || row >= int(records_.size()) || col < 0 || col >= int(fields_.size()))
            return true;
        const Record& r = records_[size_t(row)];
        if (r.values.empty())
            return sourceIsNull(r.src, col);
        const QVariant& v = r.values[size_t(col)];
        return !v.isValid() || v.isNull();
    }

    // Called by a database that goes away before its datasets.
    virtual void forgetDatabase() {}

    Hook beforeOpen, afterOpen, beforeClose, afterClose, beforeInsert, afterInsert, onNewRecord, beforeEdit,
        afterEdit, beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete, beforeScroll,
        afterScroll;

signals:
    void activeChanged(bool active);
    void currentChanged();

protected:
    // Loads the fields and the rows; called by open().
    virtual void openData() = 0;
    virtual void closeData() {}
    // Value of a source row that no edit has touched yet.
    virtual QVariant sourceValue(int srcRow, int col) const { return {}; }
    // Whether sourceValue would be null (or invalid).
    virtual bool sourceIsNull(int srcRow, int col) const
    {
        const QVariant v = sourceValue(srcRow, col);
        return !v.isValid() || v.isNull();
    }
    // Reads the next packet of source rows (they follow the rows read before) and returns how many it holds.
    virtual int readPacket() { return 0; }
    int sourceRowsRead_ = 0;  // source rows read so far, for the rows of the next packet
    // Writes one change (values and old values by column). The default writes nothing.
    virtual void applyChange(UpdateKind kind, const std::vector<QVariant>& values,
                             const std::vector<QVariant>& oldValues) {}
    // The database whose transactions decide whether an applied change is final; null: always final.
    virtual Database* transactionDatabase() { return nullptr; }

    void clearFields()
    {
        fields_.clear();
        fieldIndexBuilt_ = false;
    }
    Field& addFieldDef(const QString& name, FieldType type, int size = 0);

    static constexpr quint64 kNotApplied = std::numeric_limits<quint64>::max();
    static constexpr quint64 kDurable = kNotApplied - 1;

    // A row of the dataset. Until a change touches it, it is only the source's row number and its
    // values are read from the source on demand; then values holds every column.
    struct Record {
        int src = -1;
        UpdateStatus status = UpdateStatus::Unmodified;
        qint64 id = 0;                   // bookmark
        std::vector<QVariant> values;    // current values (empty: the source row's)
        std::vector<QVariant> oldValues; // values before the cached change (empty: same as current)
        quint64 seq = 0;                 // order of the change among the cached ones
        quint64 appliedGen = kNotApplied;  // transaction generation it was applied in, or kDurable
    };
    std::vector<Record> records_;
    // Adds a row that holds its own values (for datasets without a source).
    void appendLoadedRecord(std::vector<QVariant> values);

private:
    friend class Field;
    friend class DataSource;

    struct Deleted {
        Record rec;
        int row;
    };

    void checkActive() const;
    void checkBrowseMode();
    void checkCanModify() const;
    void beginInsertAppend(bool append);
    void setState(DsState s);
    void moveTo(int row, bool keepEof = false);
    void scrolled();
    void materialize(Record& r) const;
    std::vector<QVariant> currentValuesOf(const Record& r) const;
    std::vector<QVariant> oldValuesOf(const Record& r) const;
    int rowOf(const Bookmark& b) const;
    void writeField(Field& f, const QVariant& v);
    void applyRecord(Record& r);
    void watchTransactions();
    void transactionEnded(bool committed);
    void resetFieldMarks();
    void notify(DataEvent ev, int row = -1, Field* f = nullptr);
    void addSource(DataSource* s);
    void removeSource(DataSource* s);
    static void runHook(const Hook& h, DataSet& ds) { if (h) h(ds); }

    // The fields by name for findField, built at the first lookup after the fields change: each plain ASCII
    // name lower-cased, the first field of a name kept (as the scan finds it). Only when every name is plain
    // ASCII: a letter beyond ASCII may fold to an ASCII one, which the scan alone compares as Qt does.
    struct FoldedHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void buildFieldIndex();
    std::unordered_map<std::string, int, FoldedHash, std::equal_to<>> fieldIndex_;
    bool fieldIndexBuilt_ = false;
    bool fieldIndexAscii_ = false;

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Deleted> deleted_;
    std::vector<DataSource*> sources_;
    std::optional<Record> backup_;  // the current record before edit()
    int insertedFrom_ = -1;         // the current row before insert()
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DsState state_ = DsState::Inactive;
    bool cachedUpdates_ = false;
    bool written_ = false;  // a field was written since edit()
    bool cancellingInsert_ = false;  // cancel() is removing the inserted row
    UpdateSql* updateObject_ = nullptr;
    quint64 seq_ = 0;
    qint64 nextId_ = 1;
    int disabled_ = 0;
    Database* watched_ = nullptr;
    QMetaObject::Connection watch_;
};

inline QVariant Field::value() const
{
    return ds_->fieldValue(index_);
}

}  // namespace zorla::db
