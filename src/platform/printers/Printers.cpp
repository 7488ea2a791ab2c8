/*
 * Lists the queues CUPS reports, picks one by exact name and submits bytes to it as a
 * single-document job. printRaw() creates, starts, writes and finishes in that order on CUPS's
 * default connection, and once a job id exists each failure cancels the job before throwing. Text
 * passes between Qt and CUPS as UTF-8.
 */
#include "platform/printers/Printers.h"

#include <cups/cups.h>

namespace zorla::printers {

namespace {

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// Frees the destination array when leaving.
struct DestArray {
    int count = 0;
    cups_dest_t* dests = nullptr;
    ~DestArray() { cupsFreeDests(count, dests); }
};

}  // namespace

Destinations destinations()
{
    DestArray all;
    all.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &all.dests);
    Destinations out;
    for (int i = 0; i < all.count; ++i)
        if (!all.dests[i].instance)
            out.names << QString::fromUtf8(all.dests[i].name);
    // cupsGetDest() returns a pointer into the array, so the name is copied out before DestArray
    // frees it. A default that is an instance, such as zebra/draft, yields just zebra.
    if (const cups_dest_t* d = cupsGetDest(nullptr, nullptr, all.count, all.dests))
        out.defaultName = QString::fromUtf8(d->name);
    return out;
}

QString chooseQueue(const Destinations& destinations, const QString& wanted)
{
    for (const QString& name : destinations.names)
        if (name == wanted)
            return name;
    return destinations.defaultName;
}

void printRaw(const QString& queue, const QString& title, const QByteArray& data)
{
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        throw PrintError(PrintError::Step::Open, lastError());
    auto cancel = [&] { cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0); };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // CUPS keeps one last-error text, which the cancel request may overwrite, so the reason is
        // copied first.
        const QString reason = lastError();
        cancel();
        throw PrintError(PrintError::Step::Open, reason);
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        const QString reason = lastError();
        // The document request is still open on the connection the cancel will use, so it is ended
        // first.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cancel();
        throw PrintError(PrintError::Step::Write, reason);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK) {
        const QString reason = lastError();
        cancel();
        throw PrintError(PrintError::Step::Close, reason);
    }
}

}  // namespace zorla::printers
