#pragma once

#include "core/heappolicy.h"
#include "core/documentfilesystem.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>

// Runs a benchmark offscreen unless a platform is chosen, with a HOME of its own so that
// the user's settings are neither read nor written, and with the program's heap policy.
// Call before the application object exists; home must outlive it.
inline void prepareBenchEnvironment(const QTemporaryDir &home)
{
    HeapPolicy::apply();
    qputenv("HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Names the process, and marks its document files, as the program does: benchmarks that
// save, open or start the program find the same settings and files. Call once the
// application object exists.
inline void nameAsTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));
}

// The one screenplay file named on the command line of a benchmark that takes nothing else;
// shows the help and ends the process when there is not exactly one.
inline QString benchInputFile(const QCoreApplication &app, const QString &description)
{
    QCommandLineParser options;
    options.setApplicationDescription(description);
    options.addHelpOption();
    options.addPositionalArgument(
        QStringLiteral("input"), QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file."));
    options.process(app);
    if (options.positionalArguments().size() != 1)
        options.showHelp(2);
    return options.positionalArguments().constFirst();
}

// Message handler for benchmarks whose figures are their output: the engine's messages about
// the module are left out, errors still reach stderr.
inline void benchQuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
