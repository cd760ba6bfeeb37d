#pragma once

#include <QByteArray>

// Loads a module of the program (a shared object that only some paths need) and returns the
// function its entry point names, or null with the reason in *error. Looked for on the
// program's own library path (the build's lib folder), then in the libraries beside the
// program and in the program's folder; found through the process's own file, as the
// application object may not exist yet.
void *loadProgramModuleEntry(const char *fileName, const char *entry, QByteArray *error);
