#pragma once
// The printers of the workstation, as CUPS knows them, and raw print jobs: what a label printer needs, whose
// data (ZPL and the like) must reach it byte for byte, without any filter turning it into a page.
//
// The server is CUPS's usual one: CUPS_SERVER, then client.conf, then the local scheduler. Queue names are
// compared here with their letter case, although CUPS itself ignores it: a name that matches no queue exactly
// is never handed to CUPS.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorla::printers {

// The queues of the server (instances left out) in CUPS's order, and the default one: CUPS's default
// destination, which LPDEST and PRINTER override. No server, or none answering: no queues and no default.
struct Destinations {
    QStringList names;
    QString defaultName;
};
Destinations destinations();

// The queue a job for `wanted` goes to: the queue of exactly that name, else the default; empty when there
// is neither.
QString chooseQueue(const Destinations& destinations, const QString& wanted);

// A print job that failed, with the step it failed at and CUPS's own reason.
class PrintError : public Error {
public:
    enum class Step { Open, Write, Close };
    PrintError(Step step, const QString& reason) : Error(reason), step_(step) {}
    Step step() const { return step_; }

private:
    Step step_;
};

// Sends data as one raw job (application/vnd.cups-raw) titled `title` to the queue. A job that cannot be
// created or started (no such queue, the queue refuses jobs, no server) fails at Open, a failed transfer
// at Write, a document the server does not accept at Close; a job left unfinished is cancelled.
void printRaw(const QString& queue, const QString& title, const QByteArray& data);

}  // namespace zorla::printers
