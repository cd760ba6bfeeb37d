// The structure view at 1366x768 on a real screenplay and on four copies of it
// in one script (192 cards), set up as the QML tests set up the program:
//
//   bench_structureview [--rounds R] [FILE]
//       prints, for each size, the median and the worst of R rounds (5 by
//       default) of: the time from creating the view to the first frame that
//       shows its cards; the GUI-thread time of each frame while the canvas is
//       panned across and zoomed with the mouse wheel; and a zoom fit to all
//       cards until its frame. FILE defaults to the-last-birthday-card.fountain
//       in $QUELDA_TESTDATA/screenplays.
//
// Frames are drawn by the software renderer on the GUI thread, so a frame's
// time is what the GUI thread spends on it.

#include "benchenvironment.h"
#include "benchscript.h"

#include "app/application.h"
#include "app/startup.h"
#include "document/queldadocument.h"
#include "model/structure/structure.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char HostQml[] = R"(
import QtQuick
import Quelda.App

Item {
    id: host

    property Item view: null
    readonly property Item scroll: host.view ? host.view.children[2] : null
    readonly property int cardCount: host.scroll ? host.scroll.elementLayer.elementItemCount : 0

    function makeView(): void {
        host.view = viewComponent.createObject(host, { "width": host.width, "height": host.height })
    }

    function dropView(): void {
        if (host.view)
            host.view.destroy()
        host.view = null
    }

    function zoomFit(): void {
        host.scroll.zoomFit(host.scroll.itemsBoundingBox.boundingBox)
    }

    Component {
        id: viewComponent

        StructureView { }
    }

    Component.onCompleted: Runtime.applicationSettings.enableAnimations = false
}
)";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Milliseconds until the window has drawn its next frame; -1 after 10 s.
double waitForFrame(QQuickWindow *window, const QElapsedTimer &since)
{
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return swapped ? since.nsecsElapsed() / 1e6 : -1;
}

// Lets every pending timer and deferred call of the view run out.
void settle(int msec)
{
    QEventLoop loop;
    QTimer::singleShot(msec, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Round
{
    double firstFrame = 0;
    std::vector<double> panFrames;
    std::vector<double> zoomFrames;
    double zoomFit = 0;
};

Round measureRound(QQuickWindow *window, QQuickItem *host)
{
    Round round;
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(host, "makeView");
    round.firstFrame = waitForFrame(window, clock);
    while (host->property("cardCount").toInt() == 0 && round.firstFrame >= 0)
        round.firstFrame = waitForFrame(window, clock);

    // Past the view's own start-up, which settles the first zoom after 250 ms.
    settle(400);
    auto *scroll = qvariant_cast<QQuickItem *>(host->property("scroll"));
    const QRectF box = qvariant_cast<QObject *>(scroll->property("itemsBoundingBox"))
                           ->property("boundingBox").toRectF();

    // Panning across the cards at 100 %, 60 steps of a tenth of the view.
    QMetaObject::invokeMethod(scroll, "zoomOne");
    const qreal startX = box.left();
    const qreal startY = box.top();
    for (int step = 0; step < 60; ++step) {
        clock.restart();
        scroll->setProperty("contentX", startX + step * window->width() / 10.0);
        scroll->setProperty("contentY", startY + step * window->height() / 20.0);
        round.panFrames.push_back(waitForFrame(window, clock));
    }

    // Wheel zooming about the middle of the view: out as far as it goes, and in again.
    const QPointF centre(scroll->width() / 2, scroll->height() / 2);
    const QPointF global = scroll->mapToGlobal(centre);
    for (int step = 0; step < 40; ++step) {
        const int delta = step < 20 ? -120 : 120;
        QWheelEvent wheel(scroll->mapToScene(centre), global, QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        clock.restart();
        QCoreApplication::sendEvent(window, &wheel);
        round.zoomFrames.push_back(waitForFrame(window, clock));
    }

    clock.restart();
    QMetaObject::invokeMethod(host, "zoomFit");
    round.zoomFit = waitForFrame(window, clock);

    QMetaObject::invokeMethod(host, "dropView");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(50);
    return round;
}

// The figures are the output: the engine's messages about the module are left out.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void report(const char *label, const std::vector<double> &values, const char *target)
{
    std::printf("  %-36s median %8.1f ms   worst %8.1f ms   (%s)\n", label, median(values),
                worst(values), target);
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    // As the QML tests draw: without a graphics driver.
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    qInstallMessageHandler(quietMessages);

    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("rounds"), QStringLiteral("Rounds per size."),
                       QStringLiteral("R"), QStringLiteral("5") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Screenplay to show."));
    parser.process(app);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    QString source = parser.positionalArguments().value(0);
    if (source.isEmpty() && !qEnvironmentVariableIsEmpty("QUELDA_TESTDATA"))
        source = qEnvironmentVariable("QUELDA_TESTDATA")
            + QStringLiteral("/screenplays/the-last-birthday-card.fountain");
    if (source.isEmpty()) {
        std::fprintf(stderr, "Name a screenplay, or set QUELDA_TESTDATA to tests/data.\n");
        return 2;
    }

    Startup::createSingletons();
    QQmlEngine engine;
    Startup::setupEngine(&engine);

    QQuickWindow window;
    window.resize(1366, 768);
    window.show();
    QQmlComponent component(&engine);
    component.setData(HostQml, QUrl(QStringLiteral("qrc:/bench/StructureViewHost.qml")));
    auto *host = qobject_cast<QQuickItem *>(component.create());
    if (host == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    host->setParentItem(window.contentItem());
    host->setSize(QSizeF(1366, 768));

    QueldaDocument *document = QueldaDocument::instance();
    const QTemporaryDir scripts;
    for (int copies : { 1, 4 }) {
        const QString path = scripts.filePath(QStringLiteral("script-%1.fountain").arg(copies));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(repeatedScript(source, QStringLiteral("Fountain"), copies)) < 0) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            return 1;
        }
        file.close();
        if (!document->importFile(path, QStringLiteral("Fountain"))) {
            std::fprintf(stderr, "Cannot import %s\n", qPrintable(path));
            return 1;
        }
        settle(100);

        std::vector<double> firstFrames, panMedians, panWorsts, zoomMedians, zoomWorsts, fits;
        for (int i = 0; i < rounds; ++i) {
            const Round round = measureRound(&window, host);
            firstFrames.push_back(round.firstFrame);
            panMedians.push_back(median(round.panFrames));
            panWorsts.push_back(worst(round.panFrames));
            zoomMedians.push_back(median(round.zoomFrames));
            zoomWorsts.push_back(worst(round.zoomFrames));
            fits.push_back(round.zoomFit);
        }

        std::printf("%s x%d: %d cards, %d rounds\n", qPrintable(QFileInfo(source).fileName()),
                    copies, document->structure()->elementCount(), rounds);
        report("view created to first frame", firstFrames, "target under 1000 ms");
        report("pan frame, median of a round", panMedians, "target under 16 ms");
        report("pan frame, worst of a round", panWorsts, "target under 100 ms");
        report("wheel-zoom frame, median of a round", zoomMedians, "target under 16 ms");
        report("wheel-zoom frame, worst of a round", zoomWorsts, "target under 100 ms");
        report("zoom fit", fits, "target under 200 ms");
    }

    delete host;
    return 0;
}
