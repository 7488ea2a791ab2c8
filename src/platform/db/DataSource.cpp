/*
 * Connects data links to a dataset through a source that both sides point back to. Changes travel
 * from the dataset through dataEvent() to the links and then to the source's signals; edit() and
 * updateRecord() carry requests the other way, and updateLinks() asks the links for their pending
 * input. Both ends of a connection are kept in step, so either side may be destroyed first.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

namespace zorla::db {

DataLink::~DataLink()
{
    if (source_)
        source_->removeLink(this);
}

void DataLink::setDataSource(DataSource* s)
{
    if (s == source_)
        return;
    if (source_)
        source_->removeLink(this);
    if (s)
        s->addLink(this);
    // Runs after a detach to null as well, when dataSet() already returns null.
    activeChanged();
}

DataSet* DataLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DataLink::active() const
{
    DataSet* ds = dataSet();
    return ds && ds->active();
}

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(DataSet* ds, QObject* parent) : QObject(parent)
{
    setDataSet(ds);
}

DataSource::~DataSource()
{
    if (ds_)
        ds_->removeSource(this);
    // Links outlive the source with a null pointer; they get no activeChanged() here.
    for (DataLink* l : links_)
        l->source_ = nullptr;
}

void DataSource::setDataSet(DataSet* ds)
{
    if (ds == ds_)
        return;
    if (ds_)
        ds_->removeSource(this);
    ds_ = ds;
    if (ds_)
        ds_->addSource(this);
    dataEvent(DataEvent::ActiveChanged, -1, nullptr);
}

void DataSource::dataSetGone()
{
    // Cleared before the event, so links that call dataSet() while handling it get null.
    ds_ = nullptr;
    dataEvent(DataEvent::ActiveChanged, -1, nullptr);
}

void DataSource::addLink(DataLink* l)
{
    if (std::find(links_.begin(), links_.end(), l) == links_.end())
        links_.push_back(l);
    l->source_ = this;
}

void DataSource::removeLink(DataLink* l)
{
    links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
    if (l->source_ == this)
        l->source_ = nullptr;
}

void DataSource::edit()
{
    // An inactive dataset, or one already in edit or insert state, is left alone.
    if (autoEdit && ds_ && ds_->state() == DsState::Browse)
        ds_->edit();
}

void DataSource::updateRecord()
{
    // DataSet::updateRecord() raises outside edit or insert, hence the check.
    if (ds_ && ds_->editing())
        ds_->updateRecord();
}

void DataSource::updateLinks()
{
    const auto copy = links_;
    for (DataLink* l : copy)
        if (std::find(links_.begin(), links_.end(), l) != links_.end())
            l->updateRecord();
}

void DataSource::dataEvent(DataEvent ev, int row, Field* f)
{
    // A handler may add or remove links, so the loop walks a copy and skips links no longer
    // registered; one added meanwhile first hears the next event.
    const auto copy = links_;
    for (DataLink* l : copy) {
        if (std::find(links_.begin(), links_.end(), l) == links_.end())
            continue;
        switch (ev) {
        case DataEvent::ActiveChanged: l->activeChanged(); break;
        case DataEvent::DataSetChanged: l->dataSetChanged(); break;
        case DataEvent::Scrolled: l->scrolled(); break;
        case DataEvent::RecordChanged: l->recordChanged(f); break;
        case DataEvent::StateChanged: l->stateChanged(); break;
        case DataEvent::RowAboutToBeInserted: l->rowAboutToBeInserted(row); break;
        case DataEvent::RowInserted: l->rowInserted(row); break;
        case DataEvent::RowAboutToBeRemoved: l->rowAboutToBeRemoved(row); break;
        case DataEvent::RowRemoved: l->rowRemoved(row); break;
        case DataEvent::RowsAboutToBeAppended: l->rowsAboutToBeAppended(row); break;
        case DataEvent::RowsAppended: l->rowsAppended(row); break;
        }
    }
    // The "about to" events emit no signal: RowAboutToBeInserted followed by RowInserted gives one
    // dataChanged().
    if (ev == DataEvent::StateChanged || ev == DataEvent::ActiveChanged)
        emit stateChanged();
    else if (ev != DataEvent::RowAboutToBeInserted && ev != DataEvent::RowAboutToBeRemoved
             && ev != DataEvent::RowsAboutToBeAppended)
        emit dataChanged();
}

}  // namespace zorla::db
