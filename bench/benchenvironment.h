#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

// Runs a benchmark offscreen unless a platform is chosen, with a HOME of its own so that
// the user's settings are neither read nor written. Call before the application object
// exists; home must outlive it.
inline void prepareBenchEnvironment(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
