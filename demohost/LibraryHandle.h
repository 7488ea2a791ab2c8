#pragma once
// The library as the host loads it: dlopen, its entry points by name, dlclose.

#include "host/Exports.h"

#include <QString>

class LibraryHandle {
public:
    // ZORLA_LIBRARY when set, else libzorla_ext.so beside the executable.
    static QString defaultPath();

    // Loads the library and finds its entry points; throws std::runtime_error with dlerror()'s text.
    explicit LibraryHandle(const QString& path);
    // Unloads the library (after LibExit).
    ~LibraryHandle();
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;

    const QString& path() const { return path_; }
    // A print export by name; throws std::runtime_error when the library has none.
    PrintExportProc printExport(const QString& name) const;
    // A stand-alone print export by name; throws std::runtime_error when the library has none.
    PrintExportAvulsaProc printExportAvulsa(const QString& name) const;
    DBSyncProc DBSync = nullptr;
    LibExitProc LibExit = nullptr;
    // Null when the library has no receipt orders.
    OrdemRecebimentoProc Ex_F_OrdemRecebimento = nullptr;

private:
    QString path_;
    void* handle_ = nullptr;
};
