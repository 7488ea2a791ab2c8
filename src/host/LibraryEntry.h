#pragma once
// Start-up, session handover and shut-down of the library, behind the exported entry points.
//
// The start-up block runs once, at the first entry-point call (a shared library's static constructors
// run before the host's QApplication may exist, so they must not create Qt objects). States: loaded
// (start-up done), attached (DBSync returned), shut down (LibExit returned; a later call starts afresh).
// Every other entry point needs the attached state: called before DBSync (or after LibExit) it raises
// an error the host can catch, instead of reaching widgets and queries that do not exist yet.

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
// A failed handover (a null or closed handle, a session that fails while its parameters are read) raises
// an error that says why and leaves the previous session in place, or none when there was none; from the
// first call on the library never opens a connection of its own.
void DBSync(void* unused1, PGconn* handle, void* unused2);
// True while a handover has succeeded and LibExit has not run.
bool attached();
// Raises the error of an entry point called before the handover; `entryPoint` is its export name.
void requireAttached(const char* entryPoint);
// Removes the exception handler, frees the receipt-order lists still alive and then the library's global
// objects in their order.
void LibExit();

// The language number of a LANGUAGE value: 1 when missing, not a number or outside 1..3.
int languageFromParam(const QString& value);

}  // namespace zorla::host
