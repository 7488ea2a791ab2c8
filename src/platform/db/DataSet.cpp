/*
 * Keeps an ordered list of records in memory with a cursor on one of them, and runs opening,
 * moving, editing, posting and deleting over that list. Rows come in through openData() and
 * readPacket(), and changes leave through applyChange(). An edit keeps the earlier record in
 * backup_ until post() or cancel(). post() writes the change at once or, with cached updates on,
 * leaves it marked in the record until applyUpdates() sends the marked ones in the order they were
 * made. A change sent inside a transaction remembers its generation, so that a rollback makes it
 * pending again.
 */
#include "platform/db/DataSet.h"
#include "platform/PlatformText.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/Error.h"

#include <algorithm>

namespace zorla::db {

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet()
{
    // QObject's own destructor would drop this connection too, but only after records_ and
    // deleted_ are destroyed, and the connected lambda walks through both.
    QObject::disconnect(watch_);
    for (DataSource* s : sources_)
        s->dataSetGone();
}

void DataSet::checkActive() const
{
    if (!active())
        throw zorla::Error(platformText(PlatformMsg::DatasetClosed));
}

void DataSet::checkCanModify() const
{
    if (!canModify())
        throw zorla::Error(platformText(PlatformMsg::DatasetReadOnly));
}

// Leaving a record saves it: an open edit is posted before the caller touches current_. When
// post() raises, the exception ends the caller's move as well, and the cursor stays where it was.
void DataSet::checkBrowseMode()
{
    checkActive();
    if (editing())
        post();
}

void DataSet::notify(DataEvent ev, int row, Field* f)
{
    // Events raised while controls are disabled are dropped, not queued. enableControls() makes up
    // for them with one DataSetChanged.
    if (disabled_ > 0)
        return;
    // A handler may attach or detach sources, which would upset a loop over sources_ itself. The
    // loop runs over a copy and looks each source up again, so one detached by an earlier handler
    // is not called through a stale pointer.
    const auto copy = sources_;
    for (DataSource* s : copy)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->dataEvent(ev, row, f);
}

void DataSet::addSource(DataSource* s)
{
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end())
        sources_.push_back(s);
}

void DataSet::removeSource(DataSource* s)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void DataSet::enableControls()
{
    // With disabled_ at 2, the first call makes it 1 and stays quiet, and the second reaches 0 and
    // refreshes. One call too many finds 0 and does nothing, so the count cannot go negative.
    if (disabled_ > 0 && --disabled_ == 0)
        notify(DataEvent::DataSetChanged);
}

void DataSet::setState(DsState s)
{
    if (state_ == s)
        return;
    state_ = s;
    notify(DataEvent::StateChanged);
}

void DataSet::resetFieldMarks()
{
    for (auto& f : fields_)
        f->setModified(false);
}

void DataSet::open()
{
    if (active())
        return;
    runHook(beforeOpen, *this);
    records_.clear();
    deleted_.clear();
    clearFields();
    backup_.reset();
    seq_ = 0;
    sourceRowsRead_ = 0;
    openData();
    sourceRowsRead_ = int(records_.size());
    // Ids start at 1 and stay with a record while its index shifts, which is how a bookmark finds
    // it again. After 3 rows nextId_ is 4, and fetched and inserted rows continue from there.
    for (size_t i = 0; i < records_.size(); ++i)
        records_[i].id = qint64(i) + 1;
    nextId_ = qint64(records_.size()) + 1;
    // Set directly and not through setState(), so the sources hear one ActiveChanged without a
    // StateChanged before it.
    state_ = DsState::Browse;
    current_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    emit activeChanged(true);
    notify(DataEvent::ActiveChanged);
    runHook(afterOpen, *this);
    scrolled();
}

// Posts and applies nothing itself: an edit in progress and cached changes are discarded with the
// records.
void DataSet::close()
{
    if (!active())
        return;
    runHook(beforeClose, *this);
    closeData();
    records_.clear();
    deleted_.clear();
    backup_.reset();
    current_ = -1;
    bof_ = eof_ = true;
    state_ = DsState::Inactive;
    resetFieldMarks();
    emit activeChanged(false);
    notify(DataEvent::ActiveChanged);
    runHook(afterClose, *this);
}

void DataSet::fetchMore()
{
    if (!active() || !canFetchMore())
        return;
    const int n = readPacket();
    if (n <= 0)
        return;
    const int first = int(records_.size());
    // Sources hear the last new index before the list grows and the first one after. With 100 rows
    // held and a packet of 50, that is 149 and then 100.
    notify(DataEvent::RowsAboutToBeAppended, first + n - 1);
    records_.reserve(records_.size() + size_t(n));
    for (int i = 0; i < n; ++i) {
        Record r;
        // Counts rows of the source, not of records_: with 100 rows read and one inserted,
        // records_ holds 101, yet the next source row is number 100. values stays empty, which
        // means the data is still to be read from the source.
        r.src = sourceRowsRead_ + i;
        r.id = nextId_++;
        records_.push_back(std::move(r));
    }
    sourceRowsRead_ += n;
    // The cursor on the last row, past the end of what was read, is no longer at the end.
    if (eof_ && current_ == first - 1 && current_ >= 0)
        eof_ = false;
    notify(DataEvent::RowsAppended, first);
}

void DataSet::fetchAll()
{
    while (active() && canFetchMore())
        fetchMore();
}

void DataSet::appendLoadedRecord(std::vector<QVariant> values)
{
    Record r;
    r.values = std::move(values);
    // A short row is filled up with nulls and a long one is cut, so a field's index is valid in
    // values. The fields must therefore be defined before rows are loaded.
    r.values.resize(fields_.size());
    records_.push_back(std::move(r));
}

// Ends a cursor move, after current_, bof_ and eof_ are set, because slots and hooks may read
// them. With controls disabled the signal and the hook still run; the Scrolled event alone is held
// back.
void DataSet::scrolled()
{
    resetFieldMarks();
    emit currentChanged();
    notify(DataEvent::Scrolled);
    runHook(afterScroll, *this);
}

// ---- navigation ----

void DataSet::moveTo(int row, bool keepEof)
{
    current_ = row;
    bof_ = row <= 0;
    eof_ = keepEof || records_.empty();
    scrolled();
}

void DataSet::first()
{
    checkBrowseMode();
    runHook(beforeScroll, *this);
    current_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    scrolled();
}

void DataSet::next()
{
    checkBrowseMode();
    runHook(beforeScroll, *this);
    // On the last loaded row another packet is tried first. If none comes, the cursor stays and
    // eof_ turns true without scroll events. The end thus shows after a next() that could not
    // move, so a loop that runs until eof_ still handles the last row.
    if (current_ + 1 >= int(records_.size()))
        fetchMore();
    if (current_ + 1 < int(records_.size())) {
        ++current_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void DataSet::prior()
{
    checkBrowseMode();
    runHook(beforeScroll, *this);
    if (current_ > 0) {
        --current_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void DataSet::last()
{
    checkBrowseMode();
    runHook(beforeScroll, *this);
    // The last row is known once the source is read out, so the remaining rows are loaded here. On
    // an empty set current_ becomes -1 and both marks are true.
    fetchAll();
    current_ = int(records_.size()) - 1;
    eof_ = true;
    bof_ = records_.empty();
    scrolled();
}

void DataSet::setRecNo(int n)
{
    // A view moving its cursor off an inserted row that cancel() is taking away: cancel() places the
    // cursor itself, and the row must not be posted on the way out.
    if (cancellingInsert_)
        return;
    checkBrowseMode();
    // n counts from 1. With 100 rows loaded, 150 reads packets until that row exists or the source
    // ends. A number still out of range is ignored without an error.
    while (n > int(records_.size()) && canFetchMore())
        fetchMore();
    if (n < 1 || n > int(records_.size()) || n - 1 == current_)
        return;
    runHook(beforeScroll, *this);
    current_ = n - 1;
    bof_ = eof_ = false;
    scrolled();
}

// Holds the record's id and not its index, so it survives inserts and deletes elsewhere in the
// list. Ids start again at 1 with the next open(), so a bookmark should not be kept across one.
Bookmark DataSet::bookmark() const
{
    if (current_ < 0 || current_ >= int(records_.size()))
        return Bookmark();
    return Bookmark(records_[size_t(current_)].id);
}

int DataSet::rowOf(const Bookmark& b) const
{
    if (b.isNull())
        return -1;
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].id == b.id_)
            return int(i);
    return -1;
}

void DataSet::gotoBookmark(const Bookmark& b)
{
    checkBrowseMode();
    const int row = rowOf(b);
    // Raised before the hook and before current_ changes, so a failed jump leaves the cursor
    // alone, though an open edit has already been posted.
    if (row < 0)
        throw zorla::Error(platformText(PlatformMsg::RecordNotFound));
    runHook(beforeScroll, *this);
    current_ = row;
    bof_ = eof_ = false;
    scrolled();
}

namespace {

// Writes name lower-cased into buf (at most 64 characters): false when it is longer or not plain ASCII.
bool foldAscii(QStringView name, char (&buf)[64], qsizetype& n)
{
    n = name.size();
    // Exactly 64 characters fit, and no terminator is written: the caller must take n as the
    // length.
    if (n > qsizetype(sizeof buf))
        return false;
    const char16_t* u = name.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c >= 0x80)
            return false;
        buf[i] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return true;
}

}  // namespace

// try_emplace keeps the first of two names that fold alike, the same one the linear search in
// findField() would return. A single name that cannot be folded switches the map off for the whole
// set.
void DataSet::buildFieldIndex()
{
    fieldIndex_.clear();
    fieldIndexAscii_ = true;
    char buf[64];
    qsizetype n = 0;
    for (size_t i = 0; i < fields_.size() && fieldIndexAscii_; ++i) {
        if (foldAscii(fields_[i]->name(), buf, n))
            fieldIndex_.try_emplace(std::string(buf, size_t(n)), int(i));
        else
            fieldIndexAscii_ = false;
    }
    if (!fieldIndexAscii_)
        fieldIndex_.clear();
    fieldIndexBuilt_ = true;
}

Field* DataSet::findField(QStringView name)
{
    if (!fieldIndexBuilt_)
        buildFieldIndex();
    char buf[64];
    qsizetype n = 0;
    if (fieldIndexAscii_ && foldAscii(name, buf, n)) {
        const auto f = fieldIndex_.find(std::string_view(buf, size_t(n)));
        return f == fieldIndex_.end() ? nullptr : fields_[size_t(f->second)].get();
    }
    // Reached when the map is off or the name asked for cannot be folded. Qt also ignores case
    // beyond ASCII, so "DESCRIÇÃO" finds "descrição".
    for (auto& f : fields_)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

const Field* DataSet::findField(QStringView name) const
{
    return const_cast<DataSet*>(this)->findField(name);
}

Field& DataSet::field(QStringView name)
{
    if (Field* f = findField(name))
        return *f;
    throw zorla::Error(platformText(PlatformMsg::FieldNotFound).arg(name));
}

QStringList DataSet::fieldNames() const
{
    QStringList n;
    for (const auto& f : fields_)
        n << f->name();
    return n;
}

Field& DataSet::addFieldDef(const QString& name, FieldType type, int size)
{
    // The index is the size before the field is added, so it matches the field's place in fields_
    // and its slot in Record::values. The Field lives on the heap, so the returned reference stays
    // valid when the vector grows.
    fields_.push_back(std::make_unique<Field>(this, int(fields_.size()), name, type, size));
    fieldIndexBuilt_ = false;
    return *fields_.back();
}

std::vector<QVariant> DataSet::currentValuesOf(const Record& r) const
{
    // Empty values mark a record not changed since it was fetched. Its data is then copied from
    // row src of the source, field by field.
    if (!r.values.empty())
        return r.values;
    std::vector<QVariant> v(fields_.size());
    for (size_t c = 0; c < v.size(); ++c)
        v[c] = sourceValue(r.src, int(c));
    return v;
}

std::vector<QVariant> DataSet::oldValuesOf(const Record& r) const
{
    if (!r.oldValues.empty())
        return r.oldValues;
    if (r.status == UpdateStatus::Inserted)
        return std::vector<QVariant>(fields_.size());
    return currentValuesOf(r);
}

void DataSet::materialize(Record& r) const
{
    if (r.values.empty())
        r.values = currentValuesOf(r);
}

QVariant DataSet::oldValueAt(int row, int col) const
{
    if (row < 0 || row >= int(records_.size()) || col < 0 || col >= int(fields_.size()))
        return {};
    const Record& r = records_[size_t(row)];
    if (!r.oldValues.empty())
        return r.oldValues[size_t(col)];
    if (r.status == UpdateStatus::Inserted)
        return {};
    // During the first edit of a row oldValues is still empty, because post() fills it. Until then
    // the value before typing is in backup_, or in the source if the backup has no values of its
    // own.
    if (editing() && row == current_ && backup_)
        return backup_->values.empty() ? sourceValue(backup_->src, col) : backup_->values[size_t(col)];
    return valueAt(row, col);
}

namespace {

// Null matches null and nothing else. If either side is text, both are compared as text, and the
// two flags count there alone: with partialKey "SIL" finds "SILVA". Dates compare as date-times
// and numbers as double, so an integer 5 equals 5.0.
bool matches(const QVariant& have, const QVariant& want, bool caseInsensitive, bool partialKey)
{
    const bool haveNull = !have.isValid() || have.isNull();
    const bool wantNull = !want.isValid() || want.isNull();
    if (haveNull || wantNull)
        return haveNull && wantNull;
    if (want.typeId() == QMetaType::QString || have.typeId() == QMetaType::QString) {
        const QString h = variantToText(have);
        const QString w = variantToText(want);
        const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    if (have.typeId() == QMetaType::QDateTime || have.typeId() == QMetaType::QDate)
        return variantToDateTime(have) == variantToDateTime(want);
    bool a = false, b = false;
    const double x = have.toDouble(&a);
    const double y = want.toDouble(&b);
    if (a && b)
        return x == y;
    return have == want;
}

}  // namespace

bool DataSet::locate(const QString& fieldNames, const QVariant& values, bool caseInsensitive, bool partialKey)
{
    if (!active())
        return false;
    checkBrowseMode();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList wanted;
    // One name may come with a bare value, which is wrapped here. Several names need a list with
    // one value for each: "A;B" with three values raises LocateMismatch.
    if (names.size() > 1 || values.typeId() == QMetaType::QVariantList)
        wanted = values.toList();
    else
        wanted << values;
    if (wanted.size() != names.size())
        throw zorla::Error(platformText(PlatformMsg::LocateMismatch).arg(names.size()).arg(wanted.size()));
    std::vector<int> cols;
    for (const QString& n : names)
        cols.push_back(field(n.trimmed()).index());
    runHook(beforeScroll, *this);
    // The search starts at row 0 wherever the cursor is and covers the full result, so the unread
    // rows are loaded first. Without a match the cursor and its marks stay as they were.
    fetchAll();
    for (int row = 0; row < int(records_.size()); ++row) {
        bool all = true;
        for (size_t k = 0; k < cols.size() && all; ++k)
            all = matches(valueAt(row, cols[k]), wanted[int(k)], caseInsensitive, partialKey);
        if (all) {
            current_ = row;
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// ---- editing ----

void DataSet::writeField(Field& f, const QVariant& v)
{
    if (!editing())
        throw zorla::Error(platformText(PlatformMsg::DatasetNotEditing));
    if (f.readOnly)
        throw zorla::Error(platformText(PlatformMsg::FieldReadOnly).arg(f.name()));
    const QVariant value = f.convert(v);  // raises before anything changes
    Record& r = records_[size_t(current_)];
    materialize(r);
    r.values[size_t(f.index())] = value;
    written_ = true;
    if (f.isBlob())
        f.setModified(true);
    notify(DataEvent::RecordChanged, current_, &f);
}

void DataSet::beginInsertAppend(bool append)
{
    checkBrowseMode();
    checkCanModify();
    runHook(beforeInsert, *this);
    runHook(beforeScroll, *this);
    // insert() places the row before the current one, append() after the last loaded one. Rows
    // still unread at the source will follow it.
    const int row = append || current_ < 0 ? int(records_.size()) : current_;
    insertedFrom_ = current_;
    Record r;
    r.status = UpdateStatus::Inserted;
    r.id = nextId_++;
    // Filled with nulls at once, because an empty vector would send readers to the source, where
    // this row does not exist.
    r.values.resize(fields_.size());
    notify(DataEvent::RowAboutToBeInserted, row);
    records_.insert(records_.begin() + row, std::move(r));
    current_ = row;
    bof_ = eof_ = false;
    backup_.reset();
    written_ = false;
    notify(DataEvent::RowInserted, row);
    resetFieldMarks();
    setState(DsState::Insert);
    emit currentChanged();
    notify(DataEvent::Scrolled);
    try {
        runHook(onNewRecord, *this);
    } catch (...) {
        // An error while the new row gets its defaults takes the row away again before it reaches
        // the caller.
        cancel();
        throw;
    }
    runHook(afterInsert, *this);
    runHook(afterScroll, *this);
}

void DataSet::insert()
{
    beginInsertAppend(false);
}

void DataSet::append()
{
    beginInsertAppend(true);
}

void DataSet::edit()
{
    if (editing())
        return;
    checkActive();
    if (records_.empty()) {
        insert();
        return;
    }
    checkCanModify();
    runHook(beforeEdit, *this);
    Record& r = records_[size_t(current_)];
    // Copied before materialize(), so the backup of an untouched row keeps its empty values and
    // cancel() puts back a record that reads from the source.
    backup_ = r;
    materialize(r);
    written_ = false;
    setState(DsState::Edit);
    notify(DataEvent::RecordChanged, current_);
    runHook(afterEdit, *this);
}

void DataSet::updateRecord()
{
    if (!editing())
        throw zorla::Error(platformText(PlatformMsg::DatasetNotEditing));
    const auto copy = sources_;
    for (DataSource* s : copy)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->updateLinks();
}

void DataSet::post()
{
    if (!editing())
        return;
    // Comes before written_ is tested, since sources and the hook may still write fields. If
    // either raises, the record stays in edit or insert.
    updateRecord();
    runHook(beforePost, *this);
    Record& r = records_[size_t(current_)];
    const bool inserting = state_ == DsState::Insert;
    if (inserting || written_) {
        const Record prior = r;  // as typed, with its cached state before this post
        // The first change to a fetched row saves its earlier values and takes the next seq. A row
        // changed again before it is sent keeps both, so two cached edits go out as one change.
        if (!inserting && r.status == UpdateStatus::Unmodified) {
            r.oldValues = currentValuesOf(*backup_);
            r.status = UpdateStatus::Modified;
            r.seq = ++seq_;
        } else if (inserting) {
            r.seq = ++seq_;
        } else if (r.status == UpdateStatus::Inserted && r.appliedGen != kNotApplied) {
            // Already written as an insert: the further change is an update of that row.
            r.oldValues = currentValuesOf(*backup_);
            r.status = UpdateStatus::Modified;
        }
        r.appliedGen = kNotApplied;
        if (!cachedUpdates_) {
            try {
                applyRecord(r);
            } catch (...) {
                // Nothing was kept: the record stays in edit or insert with what was typed.
                r = prior;
                throw;
            }
            r.status = UpdateStatus::Unmodified;
            r.oldValues.clear();
            r.appliedGen = kNotApplied;
        }
    }
    backup_.reset();
    setState(DsState::Browse);
    notify(DataEvent::RecordChanged, current_);
    runHook(afterPost, *this);
}

void DataSet::cancel()
{
    if (!editing())
        return;
    runHook(beforeCancel, *this);
    if (state_ == DsState::Insert) {
        const int row = current_;
        cancellingInsert_ = true;
        // Clears the flag even when a source's handler throws. Left set, it would make setRecNo()
        // ignore its calls from then on.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{cancellingInsert_};
        notify(DataEvent::RowAboutToBeRemoved, row);
        records_.erase(records_.begin() + row);
        notify(DataEvent::RowRemoved, row);
        // Returns to the row the insert started from: an append begun on row 1 of 3 goes back to
        // row 1. In a set that was empty, insertedFrom_ is -1 and so is the result.
        current_ = std::min(insertedFrom_, int(records_.size()) - 1);
        if (current_ < 0 && !records_.empty())
            current_ = 0;
        bof_ = current_ <= 0;
        eof_ = records_.empty();
    } else if (backup_) {
        records_[size_t(current_)] = std::move(*backup_);
    }
    backup_.reset();
    resetFieldMarks();
    setState(DsState::Browse);
    emit currentChanged();
    notify(DataEvent::Scrolled);
    runHook(afterCancel, *this);
}

void DataSet::remove()
{
    checkActive();
    if (state_ == DsState::Insert) {
        cancel();
        return;
    }
    if (records_.empty())
        throw zorla::Error(platformText(PlatformMsg::DatasetEmpty));
    checkCanModify();
    runHook(beforeDelete, *this);
    runHook(beforeScroll, *this);
    if (state_ == DsState::Edit && backup_) {
        // The delete takes the record as it was before the edit.
        records_[size_t(current_)] = std::move(*backup_);
        backup_.reset();
    }
    const int row = current_;
    // The work is done on a copy, so when applyRecord() raises, the record in the list keeps its
    // status and old values.
    Record r = records_[size_t(row)];
    // A cached insert not yet sent is unknown to the database, so it is dropped without a delete
    // statement and without an entry in deleted_.
    const bool neverWritten = r.status == UpdateStatus::Inserted && r.appliedGen == kNotApplied;
    if (!neverWritten) {
        if (r.status == UpdateStatus::Inserted)
            r.oldValues = currentValuesOf(r);
        else if (r.oldValues.empty())
            r.oldValues = currentValuesOf(r);
        r.status = UpdateStatus::Deleted;
        r.seq = ++seq_;
        r.appliedGen = kNotApplied;
        if (!cachedUpdates_)
            applyRecord(r);  // raises with the row still in place
    }
    notify(DataEvent::RowAboutToBeRemoved, row);
    records_.erase(records_.begin() + row);
    if (!neverWritten && cachedUpdates_)
        deleted_.push_back({std::move(r), row});
    notify(DataEvent::RowRemoved, row);
    // The following row moves into the gap: of three rows, deleting row 1 leaves the cursor at 1,
    // and deleting row 2 moves it to 1. Deleting the sole row gives -1.
    current_ = std::min(row, int(records_.size()) - 1);
    bof_ = current_ <= 0;
    eof_ = records_.empty();
    state_ = DsState::Browse;
    notify(DataEvent::StateChanged);
    resetFieldMarks();
    emit currentChanged();
    notify(DataEvent::Scrolled);
    runHook(afterDelete, *this);
    runHook(afterScroll, *this);
}

// ---- cached updates ----

void DataSet::setCachedUpdates(bool on)
{
    if (on == cachedUpdates_)
        return;
    if (!on && updatesPending())
        throw zorla::Error(platformText(PlatformMsg::CachedUpdatesPending));
    cachedUpdates_ = on;
}

// Changes already sent count as pending too, because their status remains until commitUpdates()
// clears it.
bool DataSet::updatesPending() const
{
    if (!deleted_.empty())
        return true;
    for (const Record& r : records_)
        if (r.status != UpdateStatus::Unmodified)
            return true;
    return false;
}

UpdateStatus DataSet::updateStatus() const
{
    if (current_ < 0 || current_ >= int(records_.size()))
        return UpdateStatus::Unmodified;
    return records_[size_t(current_)].status;
}

void DataSet::applyRecord(Record& r)
{
    const UpdateKind kind = r.status == UpdateStatus::Inserted ? UpdateKind::Insert
        : r.status == UpdateStatus::Deleted                    ? UpdateKind::Delete
                                                               : UpdateKind::Modify;
    const std::vector<QVariant> values = kind == UpdateKind::Delete ? oldValuesOf(r) : currentValuesOf(r);
    Database* db = transactionDatabase();
    // Outside a transaction the row's statement is its own commit: a connection lost while it waited for its
    // answer leaves the row stored or not, which the server alone knows (as a COMMIT whose answer was lost).
    const bool ownCommit = db && !db->connectionLost() && !db->inTransaction();
    try {
        applyChange(kind, values, oldValuesOf(r));
    } catch (const DbError& e) {
        if (ownCommit && e.loss() == DbError::Loss::BeforeCommit)
            throw e.lostAt(DbError::Loss::CommitUnanswered);
        throw;
    }
    // Inside a transaction the change can still be undone, so it carries the generation and
    // transactionEnded() settles it later. Outside one it stands as soon as the statement
    // succeeds.
    if (db && db->inTransaction()) {
        watchTransactions();
        r.appliedGen = db->transactionGeneration();
    } else {
        r.appliedGen = kDurable;
    }
}

void DataSet::applyUpdates()
{
    checkBrowseMode();
    std::vector<Record*> pending;
    for (Record& r : records_)
        if (r.status != UpdateStatus::Unmodified && r.appliedGen == kNotApplied)
            pending.push_back(&r);
    for (Deleted& d : deleted_)
        if (d.rec.appliedGen == kNotApplied)
            pending.push_back(&d.rec);
    // Merges both lists into the order the changes were made. A delete with seq 4 goes out before
    // an insert with seq 5 that reuses its key; the other way round a unique key would refuse the
    // insert.
    std::sort(pending.begin(), pending.end(), [](const Record* a, const Record* b) { return a->seq < b->seq; });
    // If one raises, those before it keep their generation and the rest stay kNotApplied, so
    // another call sends just the rest or, after a rollback, the undone ones as well.
    for (Record* r : pending)
        applyRecord(*r);
}

void DataSet::watchTransactions()
{
    Database* db = transactionDatabase();
    // Without this test the rows applied one after another would add a connection each, and a
    // single transaction end would be handled many times.
    if (db == watched_)
        return;
    QObject::disconnect(watch_);
    watched_ = db;
    watch_ = connect(db, &Database::transactionEnded, this, [this](bool committed) { transactionEnded(committed); });
    connect(db, &QObject::destroyed, this, [this] { watched_ = nullptr; });
}

void DataSet::transactionEnded(bool committed)
{
    // The generation advanced when the transaction ended: rows applied in it carry the one before.
    const quint64 ended = watched_ ? watched_->transactionGeneration() - 1 : 0;
    // For rows applied in generation 7 the counter now reads 8, so ended is 7. A commit makes them
    // durable; a rollback makes them pending, and the next applyUpdates() sends them again.
    auto settle = [&](Record& r) {
        if (r.appliedGen == ended)
            r.appliedGen = committed ? kDurable : kNotApplied;
    };
    for (Record& r : records_)
        settle(r);
    for (Deleted& d : deleted_)
        settle(d.rec);
}

// Sends nothing itself. It discards the old values and the deleted rows, so cancelUpdates() can no
// longer bring them back; call it once the changes are committed.
void DataSet::commitUpdates()
{
    for (Record& r : records_) {
        if (r.status == UpdateStatus::Unmodified)
            continue;
        materialize(r);
        r.status = UpdateStatus::Unmodified;
        r.oldValues.clear();
        r.appliedGen = kNotApplied;
    }
    deleted_.clear();
}

void DataSet::cancelUpdates()
{
    if (editing())
        cancel();
    // Taken by id before the list is rebuilt. If the cursor was on an inserted row, which is
    // dropped below, rowOf() finds nothing and the cursor goes to the first row.
    const Bookmark here = bookmark();
    std::vector<Record> kept;
    kept.reserve(records_.size() + deleted_.size());
    for (Record& r : records_) {
        if (r.status == UpdateStatus::Inserted)
            continue;
        if (r.status == UpdateStatus::Modified) {
            r.values = std::move(r.oldValues);
            r.oldValues.clear();
        }
        r.status = UpdateStatus::Unmodified;
        r.appliedGen = kNotApplied;
        kept.push_back(std::move(r));
    }
    // Deleted rows go back where they were, the last deleted first.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        // From A, B, C, deleting A and then B stores row 0 for both. Going backwards, B returns at
        // 0 and then A at 0, which gives A, B, C again; going forwards would give B, A, C.
        Record r = std::move(it->rec);
        if (!r.oldValues.empty())
            r.values = std::move(r.oldValues);
        r.oldValues.clear();
        r.status = UpdateStatus::Unmodified;
        r.appliedGen = kNotApplied;
        // The stored row may have counted inserted rows that are now gone, so it is limited to the
        // end of the rebuilt list.
        const size_t at = std::min(size_t(std::max(it->row, 0)), kept.size());
        kept.insert(kept.begin() + qsizetype(at), std::move(r));
    }
    deleted_.clear();
    records_ = std::move(kept);
    const int row = rowOf(here);
    current_ = row >= 0 ? row : (records_.empty() ? -1 : 0);
    bof_ = current_ <= 0;
    eof_ = records_.empty();
    resetFieldMarks();
    emit currentChanged();
    notify(DataEvent::DataSetChanged);
}

}  // namespace zorla::db
