#pragma once

#include "benchscript.h"
#include "document/queldadocument.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <vector>

// What the benchmarks of one view share: the script they show and the host item that holds
// the view in a window of the benchmark's own.

// The screenplay named first on the command line, else the shared sample when QUELDA_TESTDATA
// names the tests' data folder; empty, after saying so, when neither is there.
inline QString benchViewScript(const QCommandLineParser &parser)
{
    QString source = parser.positionalArguments().value(0);
    if (source.isEmpty() && !qEnvironmentVariableIsEmpty("QUELDA_TESTDATA"))
        source = qEnvironmentVariable("QUELDA_TESTDATA")
            + QStringLiteral("/screenplays/the-last-birthday-card.fountain");
    if (source.isEmpty())
        std::fprintf(stderr, "Name a screenplay, or set QUELDA_TESTDATA to tests/data.\n");
    return source;
}

// Imports source, its script body copies times over, through a file in dir; says why not.
inline bool importRepeatedScript(
    QueldaDocument *document, const QString &source, int copies, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("script-%1.fountain").arg(copies));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(repeatedScript(source, QStringLiteral("Fountain"), copies)) < 0) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    file.close();
    if (!document->importFile(path, QStringLiteral("Fountain"))) {
        std::fprintf(stderr, "Cannot import %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The host item made from qml, filling window at size; null, after saying why, when it fails.
inline QQuickItem *createBenchHost(QQmlEngine &engine, QQuickWindow &window, const QByteArray &qml,
    const QString &url, const QSizeF &size)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(url));
    auto *host = qobject_cast<QQuickItem *>(component.create());
    if (host == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    host->setParentItem(window.contentItem());
    host->setSize(size);
    return host;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

inline double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Lets every pending timer and deferred call of the view run out.
inline void settle(int msec)
{
    QEventLoop loop;
    QTimer::singleShot(msec, &loop, &QEventLoop::quit);
    loop.exec();
}

// One line of figures: the median and the worst of values, beside the target they aim at.
inline void report(const char *label, const std::vector<double> &values, const char *target)
{
    std::printf("  %-40s median %8.1f ms   worst %8.1f ms   (%s)\n", label, median(values),
        worst(values), target);
}
