#pragma once

#include "app/startup.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QTimer>
#include <QUrl>

// The program's window, loaded in a child process of a test: the probe is known to QML by
// `probeName`, the watch script runs against the window, and the event loop turns until the
// script or the probe ends it. 2 when the window or the script fails, 3 after `giveUpMs`.
template<typename Probe>
int runProgramWindow(Probe &probe, const QString &probeName, const char *watchScript, int giveUpMs)
{
    QQmlApplicationEngine engine;
    Startup::setupEngine(&engine);
    engine.rootContext()->setContextProperty(probeName, &probe);
    engine.load(QUrl(QStringLiteral("qrc:/Quelda/App/main.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    QObject *window = engine.rootObjects().constFirst();
    QQmlExpression watch(qmlContext(window), window, QString::fromUtf8(watchScript));
    watch.evaluate();
    if (watch.hasError()) {
        probe.note(QStringLiteral("error ") + watch.error().toString());
        return 2;
    }
    // Only a child that hangs, or that its test forgot, gets here.
    QTimer::singleShot(giveUpMs, QCoreApplication::instance(), [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}
