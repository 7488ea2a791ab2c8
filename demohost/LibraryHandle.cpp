/*
 * Loads the shared library, finds its entry points by name and unloads it at destruction. DBSync
 * and LibExit are required and the receipt-order entry is optional, while print exports are looked
 * up at each request. Function pointers taken from this object must not be called once it is gone.
 */
#include "LibraryHandle.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

#include <stdexcept>

QString LibraryHandle::defaultPath()
{
    const QString fromEnv = qEnvironmentVariable("ZORLA_LIBRARY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzorla_ext.so"));
}

LibraryHandle::LibraryHandle(const QString& path) : path_(path)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the library's symbols out of the lookups of libraries loaded later.
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    DBSync = reinterpret_cast<DBSyncProc>(dlsym(handle_, zorla::host::kDBSyncName));
    LibExit = reinterpret_cast<LibExitProc>(dlsym(handle_, zorla::host::kLibExitName));
    Ex_F_OrdemRecebimento = reinterpret_cast<OrdemRecebimentoProc>(dlsym(handle_, zorla::host::kOrdemRecebimentoName));
    if (!DBSync || !LibExit) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        dlclose(handle_);
        throw std::runtime_error("the library lacks its DBSync or LibExit entry point");
    }
}

LibraryHandle::~LibraryHandle()
{
    if (handle_)
        dlclose(handle_);
}

PrintExportProc LibraryHandle::printExport(const QString& name) const
{
    auto proc = reinterpret_cast<PrintExportProc>(dlsym(handle_, name.toUtf8().constData()));
    if (!proc)
        throw std::runtime_error("the library has no entry point " + name.toStdString());
    return proc;
}

PrintExportAvulsaProc LibraryHandle::printExportAvulsa(const QString& name) const
{
    auto proc = reinterpret_cast<PrintExportAvulsaProc>(dlsym(handle_, name.toUtf8().constData()));
    if (!proc)
        throw std::runtime_error("the library has no entry point " + name.toStdString());
    return proc;
}
