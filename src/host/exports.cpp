// The library's entry points, exported under the names the host calls. They catch nothing: a failure
// reaches the host's call.
#include "host/Exports.h"
#include "host/LibraryEntry.h"

#define ZORLA_EXPORT extern "C" __attribute__((visibility("default")))

ZORLA_EXPORT void DBSync(void* unused1, PGconn* handle, void* unused2)
{
    zorla::host::DBSync(unused1, handle, unused2);
}

ZORLA_EXPORT void LibExit()
{
    zorla::host::LibExit();
}
