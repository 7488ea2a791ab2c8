#pragma once
// The joint between a dataset and the controls that show it. A DataSource points at one dataset; data
// links (data-aware controls, grids, models) attach to the source and hear of the dataset's changes.
// Before a post the dataset asks every link to write its pending control text into the field
// (DataLink::updateRecord); a link that raises stops the post.

#include "platform/db/DataSet.h"

#include <QObject>

#include <vector>

namespace zorla::db {

class DataSource;

class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* s);
    DataSet* dataSet() const;
    // The source has an open dataset.
    bool active() const;

protected:
    friend class DataSource;
    virtual void activeChanged() {}
    // Anything may have changed: rows, values, the current record.
    virtual void dataSetChanged() {}
    // Another record became the current one.
    virtual void scrolled() { recordChanged(nullptr); }
    // A field of the current record changed (null: the whole record).
    virtual void recordChanged(Field* field) {}
    virtual void stateChanged() {}
    virtual void rowAboutToBeInserted(int row) {}
    virtual void rowInserted(int row) { dataSetChanged(); }
    virtual void rowAboutToBeRemoved(int row) {}
    virtual void rowRemoved(int row) { dataSetChanged(); }
    // One more packet read: its rows become first..last (see DataEvent).
    virtual void rowsAboutToBeAppended(int last) {}
    virtual void rowsAppended(int first) { dataSetChanged(); }
    // Write pending control text into the field; may raise, and then the post does not happen.
    virtual void updateRecord() {}

private:
    DataSource* source_ = nullptr;
};

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(DataSet* ds, QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const { return ds_; }
    void setDataSet(DataSet* ds);
    DsState state() const { return ds_ ? ds_->state() : DsState::Inactive; }

    // Typing into a control calls edit(): the dataset enters edit state when autoEdit is on and it is
    // browsing.
    bool autoEdit = true;
    void edit();
    // Flushes the links' pending text into the fields; does nothing unless the dataset is editing.
    void updateRecord();

    void addLink(DataLink* l);
    void removeLink(DataLink* l);

signals:
    void stateChanged();
    void dataChanged();

private:
    friend class DataSet;
    void dataEvent(DataEvent ev, int row, Field* f);
    void updateLinks();
    void dataSetGone();

    DataSet* ds_ = nullptr;
    std::vector<DataLink*> links_;
};

}  // namespace zorla::db
