// The timed view at 1366x768 on a long screenplay, set up as the QML tests set up the
// program:
//
//   bench_queldadview [--rounds R] [--copies N] [--slow MS] [FILE]
//       prints the median and the worst of R rounds (5 by default) of: the time from creating
//       the view until its continuous text is drawn; and the frames while the text scrolls
//       line by line and screen by screen. FILE defaults to the-last-birthday-card.fountain
//       in $QUELDA_TESTDATA/screenplays, repeated N times (6 by default, about 120 pages).
//       --slow describes every frame over MS milliseconds on stderr, with its start on the
//       monotonic clock (to match `perf record -k CLOCK_MONOTONIC`).
//
// Frames are drawn by the software renderer on the GUI thread, so a frame's time is what the
// GUI thread spends on it.

#include "benchenvironment.h"
#include "benchframes.h"
#include "benchscript.h"
#include "benchview.h"

#include "app/application.h"
#include "app/startup.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplay.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const char HostQml[] = R"(
import QtQuick
import Quelda.App

Item {
    id: host

    property Item view: null

    function makeView(): void {
        host.view = viewComponent.createObject(host, { "width": host.width, "height": host.height })
    }

    function dropView(): void {
        if (host.view)
            host.view.destroy()
        host.view = null
    }

    Component {
        id: viewComponent

        QueldadView { }
    }

    Component.onCompleted: {
        Runtime.applicationSettings.enableAnimations = false
        Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = true
        Runtime.queldadSettings.codecsNoticeDisplayed = true
    }
}
)";

struct Round
{
    double textDrawn = 0;
    std::vector<double> lineFrames;
    std::vector<double> screenFrames;
};

QObject *viewPart(QQuickItem *host, const char *name)
{
    auto *view = qvariant_cast<QQuickItem *>(host->property("view"));
    return view ? view->findChild<QObject *>(QLatin1String(name)) : nullptr;
}

// Frames slower than this many milliseconds are described on stderr; 0 describes none.
double slowFrameMs = 0;
// With --slow: the frames in which the list's current row moved, and the others.
std::map<std::string, std::vector<double>> rowFrames, stillFrames;

// The clock a profiler can match frames with.
double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Scrolls by steps of function until the text's end or count steps, timing each frame.
void scrollFrames(QQuickView *window, QQuickItem *host, const char *function, int count,
                  std::vector<double> &frames)
{
    QObject *priv = viewPart(host, "_private");
    QObject *flick = viewPart(host, "_textDocumentFlick");
    QObject *list = viewPart(host, "_screenplayOffsetsView");
    QElapsedTimer clock;
    // Where the time of a slow frame went: until the scene graph synchronised, the
    // synchronisation, and the rendering.
    double synchronising = 0, synchronised = 0, rendered = 0;
    QList<QMetaObject::Connection> marks;
    if (slowFrameMs > 0) {
        marks << QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
            [&] { synchronising = clock.nsecsElapsed() / 1e6; }, Qt::DirectConnection);
        marks << QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
            [&] { synchronised = clock.nsecsElapsed() / 1e6; }, Qt::DirectConnection);
        marks << QObject::connect(window, &QQuickWindow::afterRendering, window,
            [&] { rendered = clock.nsecsElapsed() / 1e6; }, Qt::DirectConnection);
    }
    for (int i = 0; i < count; ++i) {
        if (!priv->property("canScrollDown").toBool())
            break;
        const qreal before = flick->property("contentY").toReal();
        const int rowBefore = list->property("currentIndex").toInt();
        const qreal listBefore = list->property("contentY").toReal();
        const double startedAt = monotonicSeconds();
        clock.restart();
        QMetaObject::invokeMethod(priv, function);
        const bool drawn = benchFrameWhen(*window, [flick, before] {
            return flick->property("contentY").toReal() != before;
        });
        const double ms = drawn ? clock.nsecsElapsed() / 1e6 : -1;
        frames.push_back(ms);
        const int rowAfter = list->property("currentIndex").toInt();
        (rowAfter != rowBefore ? rowFrames : stillFrames)[function].push_back(ms);
        if (slowFrameMs > 0 && ms > slowFrameMs)
            std::fprintf(stderr,
                "slow %s #%d: %.1f ms from %.6f s (sync at %.1f, synced %.1f, rendered %.1f);"
                " row %d -> %d, list y %.0f -> %.0f\n",
                function, i, ms, startedAt, synchronising, synchronised, rendered, rowBefore, rowAfter,
                listBefore,
                list->property("contentY").toReal());
    }
    for (const QMetaObject::Connection &mark : std::as_const(marks))
        QObject::disconnect(mark);
}

Round measureRound(QQuickView *window, QQuickItem *host)
{
    Round round;
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(host, "makeView");
    const bool drawn = benchFrameWhen(*window, [host] {
        QObject *model = viewPart(host, "_screenplayOffsetsModel");
        QObject *text = viewPart(host, "_textDocumentView");
        QObject *list = viewPart(host, "_screenplayOffsetsView");
        return model && text && list && !model->property("busy").toBool()
            && list->property("count").toInt() > 0 && text->property("height").toReal() > 0;
    });
    round.textDrawn = drawn ? clock.nsecsElapsed() / 1e6 : -1;
    settle(200);

    scrollFrames(window, host, "scrollDown", 300, round.lineFrames);
    scrollFrames(window, host, "scrollNextScreen", 300, round.screenFrames);

    QMetaObject::invokeMethod(host, "dropView");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(50);
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    qInstallMessageHandler(benchQuietMessages);

    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("rounds"), QStringLiteral("Rounds."), QStringLiteral("R"),
                       QStringLiteral("5") });
    parser.addOption({ QStringLiteral("copies"), QStringLiteral("Copies of the script."),
                       QStringLiteral("N"), QStringLiteral("6") });
    parser.addOption({ QStringLiteral("slow"), QStringLiteral("Describe frames over MS on stderr."),
                       QStringLiteral("MS"), QStringLiteral("0") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Screenplay to show."));
    parser.process(app);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    const int copies = std::max(1, parser.value(QStringLiteral("copies")).toInt());
    slowFrameMs = parser.value(QStringLiteral("slow")).toDouble();
    const QString source = benchViewScript(parser);
    if (source.isEmpty())
        return 2;

    Startup::createSingletons();
    QQmlEngine engine;
    Startup::setupEngine(&engine);

    QQuickView window(&engine, nullptr);
    window.resize(1366, 768);
    window.show();
    QQuickItem *host = createBenchHost(engine, window, HostQml,
        QStringLiteral("qrc:/bench/QueldadViewHost.qml"), QSizeF(1366, 768));
    if (host == nullptr)
        return 1;

    QueldaDocument *document = QueldaDocument::instance();
    const QTemporaryDir scripts;
    if (!importRepeatedScript(document, source, copies, scripts))
        return 1;
    settle(100);

    std::vector<double> textDrawn, lineMedians, lineWorsts, screenMedians, screenWorsts;
    for (int i = 0; i < rounds; ++i) {
        const Round round = measureRound(&window, host);
        textDrawn.push_back(round.textDrawn);
        lineMedians.push_back(median(round.lineFrames));
        lineWorsts.push_back(worst(round.lineFrames));
        screenMedians.push_back(median(round.screenFrames));
        screenWorsts.push_back(worst(round.screenFrames));
    }

    std::printf("%s x%d: %d scenes, %d elements, %d rounds\n",
                qPrintable(QFileInfo(source).fileName()), copies,
                document->screenplay()->sceneCount(), document->screenplay()->elementCount(),
                rounds);
    report("view created to continuous text drawn", textDrawn, "target under 2000 ms");
    report("line-scroll frame, median of a round", lineMedians, "target under 16 ms");
    report("line-scroll frame, worst of a round", lineWorsts, "target under 50 ms");
    report("screen-scroll frame, median of a round", screenMedians, "target under 16 ms");
    report("screen-scroll frame, worst of a round", screenWorsts, "target under 50 ms");

    if (slowFrameMs > 0) {
        for (const auto &[function, frames] : rowFrames)
            std::fprintf(stderr, "%s frames moving the row: %zu, median %.1f ms, worst %.1f ms\n",
                function.c_str(), frames.size(), median(frames), worst(frames));
        for (const auto &[function, frames] : stillFrames)
            std::fprintf(stderr, "%s other frames: %zu, median %.1f ms, worst %.1f ms\n",
                function.c_str(), frames.size(), median(frames), worst(frames));
    }

    delete host;
    return 0;
}
