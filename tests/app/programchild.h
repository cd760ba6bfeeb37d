#pragma once

#include "app/application.h"
#include "app/startup.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <quazip/quazipfile.h>

#include <cstdio>
#include <initializer_list>

// The program's window, loaded in a child process of a test: the probe is known to QML by
// `probeName`, the watch scripts run against the window in order, and the event loop turns
// until a script or the probe ends it. 2 when the window or a script fails, 3 after `giveUpMs`.
template<typename Probe>
int runProgramWindow(Probe &probe, const QString &probeName,
    std::initializer_list<const char *> watchScripts, int giveUpMs)
{
    QQmlApplicationEngine engine;
    Startup::setupEngine(&engine);
    engine.rootContext()->setContextProperty(probeName, &probe);
    engine.load(QUrl(QStringLiteral("qrc:/Quelda/App/main.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    QObject *window = engine.rootObjects().constFirst();
    for (const char *script : watchScripts) {
        QQmlExpression watch(qmlContext(window), window, QString::fromUtf8(script));
        watch.evaluate();
        if (watch.hasError()) {
            probe.note(QStringLiteral("error ") + watch.error().toString());
            return 2;
        }
    }
    // Only a child that hangs, or that its test forgot, gets here.
    QTimer::singleShot(giveUpMs, QCoreApplication::instance(), [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

// Closes the splash as soon as it shows, as a click does, so that start-up goes on.
inline const char closeSplashScript[] = R"(
(function() {
    for (let i = 0; i < stateMachine.children.length; ++i) {
        const state = stateMachine.children[i]
        if (state.objectName === "s6Splash")
            state.entered.connect(() => { if (state.splash) Qt.callLater(() => state.splash.close()) })
    }
})()
)";

// The program in a child process of a test, as the program runs (writing no diagnostics,
// ending on the system's termination signals) with its splash closed at once, with a Probe
// made once the singletons exist and known to QML as "childProbe".
template<typename Probe>
int runProgramChild(int argc, char **argv, const char *watchScript, int giveUpMs)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();
    Startup::endOnTerminationSignals(&app);

    Probe probe;
    return runProgramWindow(
        probe, QStringLiteral("childProbe"), { closeSplashScript, watchScript }, giveUpMs);
}

// Tells the test that runs the child a line, "key value".
inline void noteToParent(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The plain header of a document file, where its text is; empty when it cannot be read.
inline QByteArray documentHeader(const QString &path)
{
    QuaZipFile file(path, QStringLiteral("_header.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves the test data's screenplay of that file name as a document file at path, for the
// children to open, and leaves this process's document empty again; false when it cannot.
inline bool saveTestScreenplay(const QString &fileName, const QString &path)
{
    Startup::createSingletons();
    QueldaDocument *document = QueldaDocument::instance();
    const bool opened = document->openOrImport(
        qEnvironmentVariable("QUELDA_TESTDATA") + QStringLiteral("/screenplays/") + fileName);
    if (opened)
        document->saveAs(path);
    document->reset();
    return opened && QFileInfo(path).size() > 0;
}

// Whether a child's start has settled for its own steps: the offer of unsaved work, when one
// was shown, answered and the work it restored written into its file.
inline bool startSettled(bool offerShown)
{
    if (offerShown && !QueldaDocumentVault::instance()->unsavedWork().isEmpty())
        return false;
    return !QueldaDocument::instance()->isSaving();
}

// What a child printed, one "key value" line each.
struct ChildRun
{
    QStringList lines;

    // The value of the first line with that key; empty when none.
    QString value(const QString &key) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(key + QLatin1Char(' ')))
                return line.mid(key.size() + 1);
        }
        return QString();
    }
    QString all() const { return lines.join(QLatin1Char('\n')); }
};

// This process's environment with the home folder, and the data folders in it, moved to home,
// and the variable that makes the test program a child set to scenario.
inline QProcessEnvironment childEnvironment(
    const QString &home, const char *childVariable, const QString &scenario)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), scenario);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return environment;
}
