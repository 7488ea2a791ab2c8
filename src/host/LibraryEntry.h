#pragma once
// Start-up, session handover and shut-down of the library, behind the exported entry points.
//
// The start-up block runs once, at the first entry-point call (a shared library's static constructors
// run before the host's QApplication may exist, so they must not create Qt objects). States: loaded
// (start-up done), attached (DBSync returned), shut down (LibExit returned; a later call starts afresh).

#include <libpq-fe.h>

#include <QString>
#include <QStringList>

namespace zorla::host {

// Runs the start-up block unless it has run: the application object, the library's global forms and
// the data module, in their order, then the process's short date format.
void startUp();
bool started();

// The session handover: adopts the host's handle, takes over the session parameters the host left in
// zorla.zorla_session as Database1's parameter list, and selects the language from LANGUAGE.
void DBSync(void* unused1, PGconn* handle, void* unused2);
// Removes the exception handler, frees the receipt-order lists still alive and then the library's global
// objects in their order.
void LibExit();

// The language number of a LANGUAGE value: 1 when missing, not a number or outside 1..3.
int languageFromParam(const QString& value);

}  // namespace zorla::host
