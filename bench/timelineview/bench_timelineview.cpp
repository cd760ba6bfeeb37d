// The timeline strip at 1366x140 on a long screenplay, set up as the QML tests set up the
// program:
//
//   bench_timelineview [--rounds R] [--copies N] [FILE]
//       prints the median and the worst of R rounds (5 by default) of: the time from creating
//       the view to its first frame with blocks, without tracks and with tracks shown (every
//       block then stays alive); a zoom step until its frame; the frames while the wheel
//       scrolls the strip to its end; and the frames while the strip follows the current
//       scene as another view moves it along the screenplay. FILE defaults to
//       the-last-birthday-card.fountain in $QUELDA_TESTDATA/screenplays, repeated N times
//       (6 by default).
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
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const char HostQml[] = R"(
import QtQuick
import Quelda.App

Item {
    id: host

    property Item view: null
    readonly property ListView list: host.view ? host.view.listView : null
    readonly property bool hasBlocks: host.list !== null && host.list.count > 0 && host.list.itemAtIndex(0) !== null

    function makeView(tracks: bool): void {
        Runtime.screenplayTracksSettings.displayTracks = tracks
        host.view = viewComponent.createObject(host, { "width": host.width, "height": host.height })
    }

    function dropView(): void {
        if (host.view)
            host.view.destroy()
        host.view = null
    }

    // The row ends at originX + contentWidth: blocks made on the way move its origin.
    function atEnd(): bool {
        const list = host.list
        return list.contentX >= list.originX + list.contentWidth - list.width - 0.5
    }

    Component {
        id: viewComponent

        TimelineView { }
    }

    Component.onCompleted: Runtime.applicationSettings.enableAnimations = false
}
)";

// Milliseconds since the clock started until a frame was drawn after condition held; -1 when
// none came.
double frameAfter(QQuickView *window, const QElapsedTimer &since,
                  const std::function<bool()> &condition = [] { return true; })
{
    return benchFrameWhen(*window, condition) ? since.nsecsElapsed() / 1e6 : -1;
}

struct Round
{
    double firstFrame = 0;
    double firstFrameWithTracks = 0;
    std::vector<double> zoomSteps;
    std::vector<double> wheelFrames;
    std::vector<double> followFrames;
};

double createView(QQuickView *window, QQuickItem *host, bool tracks)
{
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(host, "makeView", Q_ARG(bool, tracks));
    return frameAfter(window, clock, [host] { return host->property("hasBlocks").toBool(); });
}

void dropView(QQuickItem *host)
{
    QMetaObject::invokeMethod(host, "dropView");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(50);
}

// Frames slower than this many milliseconds are printed with where the strip stood; set by
// QUELDA_BENCH_TRACE.
const double traceAbove = qEnvironmentVariableIntValue("QUELDA_BENCH_TRACE");

Round measureRound(QQuickView *window, QQuickItem *host, Screenplay *screenplay)
{
    Round round;
    screenplay->setCurrentElementIndex(-1);
    round.firstFrameWithTracks = createView(window, host, true);
    dropView(host);
    round.firstFrame = createView(window, host, false);
    settle(200);

    auto *view = qvariant_cast<QQuickItem *>(host->property("view"));
    auto *list = qvariant_cast<QQuickItem *>(host->property("list"));
    QElapsedTimer clock;
    for (const char *step : { "zoomIn", "zoomIn", "zoomIn", "zoomOut", "zoomOut", "zoomOut" }) {
        clock.restart();
        QMetaObject::invokeMethod(view, step);
        round.zoomSteps.push_back(frameAfter(window, clock));
    }

    // The wheel towards the user, 20 px a turn, until the strip's end.
    const QPointF centre(list->width() / 2, list->height() / 2);
    for (int turn = 0; turn < 2000; ++turn) {
        // The function is typed: a QVariant return slot would not match it and stay unset.
        bool atEnd = false;
        if (!QMetaObject::invokeMethod(host, "atEnd", Q_RETURN_ARG(bool, atEnd))) {
            std::fprintf(stderr, "Cannot tell where the strip stands\n");
            break;
        }
        if (atEnd)
            break;
        QWheelEvent wheel(list->mapToScene(centre), list->mapToGlobal(centre), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const int before = list->property("contentItem").value<QQuickItem *>()->childItems().size();
        const double x = list->property("contentX").toDouble();
        timespec start {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        clock.restart();
        QCoreApplication::sendEvent(window, &wheel);
        round.wheelFrames.push_back(frameAfter(window, clock));
        if (traceAbove > 0 && round.wheelFrames.back() > traceAbove) {
            std::fprintf(stderr, "monotonic %ld.%06ld: ", long(start.tv_sec), start.tv_nsec / 1000);
            const int after = list->property("contentItem").value<QQuickItem *>()->childItems().size();
            std::fprintf(stderr, "slow wheel frame %.1f ms at contentX %.0f, items %d -> %d\n",
                         round.wheelFrames.back(), x, before, after);
        }
    }

    if (traceAbove > 0)
        std::fprintf(stderr, "wheel: %zu turns to contentX %.0f\n", round.wheelFrames.size(),
                     list->property("contentX").toDouble());

    // Another view walks the current scene along the screenplay; the strip repositions 150 ms
    // after each change. Every frame until then counts, the one that repositions among them.
    for (int row = 0; row < screenplay->elementCount(); row += 12) {
        screenplay->setCurrentElementIndex(row);
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < 220) {
            clock.restart();
            round.followFrames.push_back(frameAfter(window, clock));
        }
    }

    dropView(host);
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
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Screenplay to show."));
    parser.process(app);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    const int copies = std::max(1, parser.value(QStringLiteral("copies")).toInt());
    const QString source = benchViewScript(parser);
    if (source.isEmpty())
        return 2;

    Startup::createSingletons();
    QQmlEngine engine;
    Startup::setupEngine(&engine);

    QQuickView window(&engine, nullptr);
    window.resize(1366, 140);
    window.show();
    QQuickItem *host = createBenchHost(engine, window, HostQml,
        QStringLiteral("qrc:/bench/TimelineViewHost.qml"), QSizeF(1366, 140));
    if (host == nullptr)
        return 1;

    QueldaDocument *document = QueldaDocument::instance();
    const QTemporaryDir scripts;
    if (!importRepeatedScript(document, source, copies, scripts))
        return 1;
    settle(100);

    std::vector<double> firstFrames, trackFrames, zoomMedians, zoomWorsts, wheelWorsts,
        followWorsts;
    for (int i = 0; i < rounds; ++i) {
        const Round round = measureRound(&window, host, document->screenplay());
        firstFrames.push_back(round.firstFrame);
        trackFrames.push_back(round.firstFrameWithTracks);
        zoomMedians.push_back(median(round.zoomSteps));
        zoomWorsts.push_back(worst(round.zoomSteps));
        wheelWorsts.push_back(worst(round.wheelFrames));
        followWorsts.push_back(worst(round.followFrames));
    }

    std::printf("%s x%d: %d scenes, %d elements, %d rounds\n",
                qPrintable(QFileInfo(source).fileName()), copies,
                document->screenplay()->sceneCount(), document->screenplay()->elementCount(),
                rounds);
    report("view created to first frame", firstFrames, "target under 300 ms");
    report("the same with tracks, every block alive", trackFrames, "target under 1000 ms");
    report("zoom step until drawn, median of a round", zoomMedians, "target under 100 ms");
    report("zoom step until drawn, worst of a round", zoomWorsts, "target under 100 ms");
    report("wheel-scroll frame, worst of a round", wheelWorsts, "target under 50 ms");
    report("follow-current frame, worst of a round", followWorsts, "target under 50 ms");

    delete host;
    return 0;
}
