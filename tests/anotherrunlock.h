#pragma once

#include "core/heldlock.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

// Writes a lock file as another live run of this machine would after the holder's file was
// deleted or replaced, and holds it in lock. Returns the record written, or an empty one.
inline QJsonObject takeLockAsAnotherRun(const QString &lockFile, HeldLock *lock)
{
    const QJsonObject theirs { { "name", "Quelda" }, { "pid", QCoreApplication::applicationPid() },
        { "host", QSysInfo::machineHostName() }, { "id", "{another-run}" } };
    if (!HeldLock::writeFile(
            lockFile, [&theirs](bool) { return QJsonDocument(theirs).toJson(); }, lock))
        return {};
    return theirs;
}
