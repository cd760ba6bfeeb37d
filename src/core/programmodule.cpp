/*
 * Opens a shared object by trying several places in turn and looks up one function in it; failures
 * come back as text or go to stderr.
 */
#include "core/programmodule.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

#include <dlfcn.h>

void *loadProgramModuleEntry(const char *fileName, const char *entry, QByteArray *error)
{
    const QString programFolder
        = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    // A name without a slash makes dlopen() search the library path; the other two are opened as
    // plain paths.
    const QByteArray candidates[] = { QByteArray(fileName),
        (programFolder + QStringLiteral("/../lib/")).toLocal8Bit() + fileName,
        (programFolder + QLatin1Char('/')).toLocal8Bit() + fileName };
    void *handle = nullptr;
    QByteArray firstError;
    for (const QByteArray &candidate : candidates) {
        // RTLD_NOW makes an unresolved symbol fail here instead of in a later call.
        handle = ::dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
            break;
        if (firstError.isEmpty())
            firstError = ::dlerror();
    }
    if (handle == nullptr) {
        if (error != nullptr)
            *error = firstError;
        return nullptr;
    }
    void *function = ::dlsym(handle, entry);
    if (function == nullptr && error != nullptr)
        *error = QByteArray(fileName) + " has no entry point.";
    // The handle stays open, as the function lives in the module.
    return function;
}

void reportProgramModuleUnavailable(const char *unavailable, const QByteArray &reason)
{
    std::fprintf(stderr, "%s: %s\n", unavailable, reason.constData());
}
