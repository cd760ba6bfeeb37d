#pragma once

#include <QByteArray>

// Loads a module of the program (a shared object that only some paths need) and returns the
// function its entry point names, or null with the reason in *error. Looked for on the
// program's own library path (the build's lib folder), then in the libraries beside the
// program and in the program's folder; found through the process's own file, as the
// application object may not exist yet.
void *loadProgramModuleEntry(const char *fileName, const char *entry, QByteArray *error);

// Prints "<unavailable>: <reason>" on stderr: the module's feature is missing, not the program.
void reportProgramModuleUnavailable(const char *unavailable, const QByteArray &reason);

// Loads a module and returns the table of functions its entry point hands out, or null after
// reporting, in the words of `unavailable`, why the module could not be loaded.
template<typename Table>
const Table *loadProgramModuleTable(const char *fileName, const char *entry, const char *unavailable)
{
    QByteArray error;
    using Entry = const Table *(*)();
    const auto function = reinterpret_cast<Entry>(loadProgramModuleEntry(fileName, entry, &error));
    if (function == nullptr) {
        reportProgramModuleUnavailable(unavailable, error);
        return nullptr;
    }
    return function();
}
