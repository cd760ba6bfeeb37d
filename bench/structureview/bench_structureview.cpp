// The structure view at 1366x768 on a real screenplay and on four copies of it
// in one script (192 cards), set up as the QML tests set up the program:
//
//   bench_structureview [--rounds R] [--only NAME]... [--name-slow] [FILE]
//       prints, for each size, the median and the worst of R rounds (5 by
//       default) of: the time from creating the view to the first frame that
//       shows its cards; the GUI-thread time of each frame while the canvas is
//       panned across and zoomed with the mouse wheel; and a zoom fit to all
//       cards until its frame; the switch to synopsis boxes and back to index
//       cards, until every card is replaced and drawn; the GUI-thread time of
//       each frame while a group box of 40 cards is dragged by 200 units in ten
//       steps; and one evaluation of the episode and group boxes after a burst
//       of card moves, until its frame; selecting all cards, until its frame; a
//       horizontal layout of all cards, until a frame shows every card in its
//       new place; and the preview's new picture after a card moves (rendered
//       off the GUI thread), until its frame; and, last, the frames drawn in a
//       second left alone once all that has settled (an animation that never
//       ends draws on). Then, on the four copies with 150
//       annotations among the cards (ten of them 3000 x 2000 pictures), the pan
//       and wheel-zoom frames again, and the time from a zoom settling until
//       every picture in view has its new image. FILE defaults to
//       the-last-birthday-card.fountain in $QUELDA_TESTDATA/screenplays.
//
//   --only NAME runs the named operations alone (the view is still made, and
//   its first frame timed, every round): first, idle, pan, zoom, fit, modes, drag,
//   boxes, select, layout, preview and annotations. --name-slow prints, for
//   every frame over its target, the GUI thread's processor time in it and
//   which items were made, dropped, moved, shown or hidden in it, by type;
//   that census is taken outside the timed frames.
//
// Frames are drawn by the software renderer on the GUI thread, so a frame's
// time is what the GUI thread spends on it. For pans and wheel zooms the GUI
// thread's processor time is printed as well (the median frame, and the sum
// over a round): on a busy machine it moves less than the elapsed time.

#include "benchenvironment.h"
#include "benchscript.h"
#include "benchview.h"

#include "app/application.h"
#include "app/startup.h"
#include "document/queldadocument.h"
#include "model/structure/annotation.h"
#include "model/structure/structure.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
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

    // Whether every card is of the kind the canvas mode asks for (index cards know their
    // stack) and has been made anew since markCards().
    property var markedCards: []

    function markCards(): void {
        let cards = []
        for (let i = 0; i < host.cardCount; i++)
            cards.push(host.scroll.elementLayer.elementItemAt(i))
        host.markedCards = cards
    }

    function cardsReplaced(indexCards) {
        const layer = host.scroll.elementLayer
        if (layer.elementItemCount !== Quelda.document.structure.elementCount)
            return false
        for (let i = 0; i < layer.elementItemCount; i++) {
            const item = layer.elementItemAt(i)
            if (!item || host.markedCards.indexOf(item) >= 0 || (item.isStackedOnTop !== undefined) !== indexCards)
                return false
        }
        return true
    }

    function setIndexCards(on) {
        Quelda.document.structure.canvasUIMode = on ? Structure.IndexCardUI : Structure.SynopsisEditorUI
    }

    // A group box round the first 40 cards, at 100 % in the top-left part of the view.
    property Item groupBox: null

    function makeGroupBox(): void {
        const scroll = host.scroll
        scroll.zoomTo(1)
        const view = scroll.viewportRect
        let indexes = []
        for (let i = 0; i < 40; i++)
            indexes.push(i)
        host.groupBox = groupBoxComponent.createObject(scroll.elementLayer, {
            "groupBox": { "name": "Bench", "sceneCount": 40, "sceneIndexes": indexes,
                          "geometry": { "x": view.x + 100, "y": view.y + 100, "width": 600, "height": 400 } },
            "elementItems": findCards(scroll.elementLayer),
            "canvasScrollViewport": scroll.canvas,
            "canvasScrollViewportRect": Qt.binding(() => scroll.viewportRect),
            "canvasItemsBoundingBox": scroll.itemsBoundingBox
        })
    }

    function findCards(layer: Item): var {
        for (let i = 0; i < layer.children.length; i++) {
            if (layer.children[i].objectName === "elementItems")
                return layer.children[i]
        }
        return null
    }

    // The group box's top-left corner in window coordinates.
    function groupBoxPoint() {
        return host.groupBox.mapToItem(null, 10, 10)
    }

    function dropGroupBox(): void {
        if (host.groupBox)
            host.groupBox.destroy()
        host.groupBox = null
    }

    // Moves 40 cards a little, as a burst of model changes.
    function moveCards(): void {
        const structure = Quelda.document.structure
        for (let i = 0; i < 40 && i < structure.elementCount; i++)
            structure.elementAt(i).x = structure.elementAt(i).x + 10
    }

    function evaluateBoxes(): void {
        host.scroll.elementLayer.evaluateBoxes()
    }

    readonly property int selectedCount: host.scroll ? host.scroll.selection.items.length : 0

    function selectAll(): void {
        host.scroll.canvas.selectAllElements()
    }

    function layoutAll(): void {
        host.scroll.selection.clear()
        host.scroll.selection.layout(Structure.HorizontalLayout)
    }

    // Whether every card stands where its element now is.
    function cardsInPlace() {
        const layer = host.scroll.elementLayer
        for (let i = 0; i < layer.elementItemCount; i++) {
            const item = layer.elementItemAt(i)
            if (!item || Math.abs(item.x - item.element.x) > 0.5 || Math.abs(item.y - item.element.y) > 0.5)
                return false
        }
        return true
    }

    // The preview's pictures finished since the view was made.
    readonly property Item preview: {
        if (!host.view)
            return null
        for (let i = 0; i < host.view.children.length; i++) {
            if (host.view.children[i].objectName === "canvasPreview")
                return host.view.children[i]
        }
        return null
    }
    property int previewPictures: 0

    Connections {
        target: host.preview

        function onUpdatingThumbnailChanged(): void {
            if (!host.preview.updatingThumbnail)
                host.previewPictures = host.previewPictures + 1
        }
    }

    function moveOneCard(): void {
        host.scroll.zoomOne()
        const element = Quelda.document.structure.elementAt(0)
        element.x = element.x + 20
    }

    Component {
        id: groupBoxComponent

        StructureCanvasGroupBox {
            groupBoxIndex: 0
            groupBoxCount: 1
        }
    }

    Component {
        id: viewComponent

        StructureView { }
    }

    Component.onCompleted: Runtime.applicationSettings.enableAnimations = false
}
)";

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


// Processor time of the calling thread, in milliseconds.
double threadMsec()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double sum(const std::vector<double> &values)
{
    double total = 0;
    for (double value : values)
        total += value;
    return total;
}

// The operations chosen with --only; all of them when none is named.
QSet<QString> s_only;

bool wanted(const char *operation)
{
    return s_only.isEmpty() || s_only.contains(QLatin1String(operation));
}

// What a frame over its target did to the window's items, for --name-slow.
class SlowFrames
{
public:
    void enable(QQuickWindow *window) { m_window = window; }

    // Call before the event that starts a measured frame.
    void before()
    {
        if (!m_window)
            return;
        m_before = census();
        m_processorAtStart = threadMsec();
    }

    // Call after the frame; prints what changed when it took longer than target.
    void after(const char *operation, double msec, double target)
    {
        if (!m_window || msec <= target)
            return;
        const double processor = threadMsec() - m_processorAtStart;
        const Census now = census();
        std::map<QByteArray, int> made, dropped, moved, shown, hidden;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto old = m_before.constFind(it.key());
            if (old == m_before.cend() || old->type != it->type) {
                ++made[it->type];
                continue;
            }
            if (old->visible != it->visible)
                ++(it->visible ? shown : hidden)[it->type];
            else if (old->geometry != it->geometry)
                ++moved[it->type];
        }
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            if (!now.contains(it.key()))
                ++dropped[it->type];
        }
        // A frame that waited for the processor took far longer than the GUI thread worked.
        std::fprintf(stderr, "slow %s frame %.1f ms (GUI thread %.1f ms):", operation, msec,
                     processor);
        const auto list = [](const char *what, const std::map<QByteArray, int> &counts) {
            if (counts.empty())
                return;
            std::fprintf(stderr, "\n    %s:", what);
            for (const auto &[type, count] : counts)
                std::fprintf(stderr, " %d %s", count, type.constData());
        };
        list("made", made);
        list("dropped", dropped);
        list("shown", shown);
        list("hidden", hidden);
        list("moved or resized", moved);
        std::fprintf(stderr, "\n");
    }

private:
    struct State
    {
        QByteArray type;
        QRectF geometry;
        bool visible = false;
    };
    using Census = QHash<const QQuickItem *, State>;

    Census census() const
    {
        Census items;
        std::vector<const QQuickItem *> pending { m_window->contentItem() };
        static const QRegularExpression generated(QStringLiteral("_QML(TYPE)?_[0-9]+$"));
        while (!pending.empty()) {
            const QQuickItem *item = pending.back();
            pending.pop_back();
            QString type = QString::fromLatin1(item->metaObject()->className());
            type.remove(generated);
            items.insert(item, { type.toLatin1(), QRectF(item->position(), item->size()), item->isVisible() });
            const QList<QQuickItem *> children = item->childItems();
            pending.insert(pending.end(), children.cbegin(), children.cend());
        }
        return items;
    }

    QQuickWindow *m_window = nullptr;
    Census m_before;
    double m_processorAtStart = 0;
};

SlowFrames s_slowFrames;

struct Round
{
    double firstFrame = 0;
    double idleFrames = 0;
    std::vector<double> panFrames;
    std::vector<double> panProcessor;
    std::vector<double> zoomFrames;
    std::vector<double> zoomProcessor;
    double zoomFit = 0;
    double toSynopsisBoxes = 0;
    double toIndexCards = 0;
    std::vector<double> groupDragFrames;
    double boxEvaluation = 0;
    double selectAll = 0;
    double layoutAll = 0;
    double previewAfterMove = 0;
};

// Milliseconds from calling the host's method until a frame for which ready() holds; -1
// after 10 s.
template <typename Ready>
double untilFrame(QQuickWindow *window, QQuickItem *host, const char *method, Ready ready)
{
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(host, method);
    double elapsed = waitForFrame(window, clock);
    while (elapsed >= 0 && !ready()) {
        if (clock.elapsed() > 10000)
            return -1;
        elapsed = waitForFrame(window, clock);
    }
    return elapsed;
}

bool hostAnswers(QQuickItem *host, const char *method)
{
    QVariant answer;
    QMetaObject::invokeMethod(host, method, Q_RETURN_ARG(QVariant, answer));
    return answer.toBool();
}

// Milliseconds from switching the canvas mode until a frame shows every card replaced.
double switchMode(QQuickWindow *window, QQuickItem *host, bool indexCards)
{
    QMetaObject::invokeMethod(host, "markCards");
    s_slowFrames.before();
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(host, "setIndexCards", Q_ARG(QVariant, indexCards));
    double elapsed = waitForFrame(window, clock);
    bool replaced = false;
    while (elapsed >= 0 && clock.elapsed() < 10000) {
        QVariant answer;
        QMetaObject::invokeMethod(host, "cardsReplaced", Q_RETURN_ARG(QVariant, answer),
                                  Q_ARG(QVariant, indexCards));
        replaced = answer.toBool();
        if (replaced)
            break;
        elapsed = waitForFrame(window, clock);
    }
    s_slowFrames.after(indexCards ? "switch to index cards" : "switch to synopsis boxes", elapsed, 1500);
    return replaced ? elapsed : -1;
}

void sendMouse(QQuickWindow *window, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// The frames of dragging a group box of 40 cards by 200 canvas units in ten steps.
std::vector<double> dragGroupBox(QQuickWindow *window, QQuickItem *host)
{
    QMetaObject::invokeMethod(host, "makeGroupBox");
    settle(50);
    QVariant point;
    QMetaObject::invokeMethod(host, "groupBoxPoint", Q_RETURN_ARG(QVariant, point));
    const QPointF at = point.toPointF();
    sendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Past the drag threshold first, then the measured steps.
    QElapsedTimer clock;
    clock.start();
    sendMouse(window, QEvent::MouseMove, at + QPointF(30, 0), Qt::LeftButton);
    waitForFrame(window, clock);
    std::vector<double> frames;
    for (int step = 1; step <= 10; ++step) {
        s_slowFrames.before();
        clock.restart();
        sendMouse(window, QEvent::MouseMove, at + QPointF(30 + 20 * step, 0), Qt::LeftButton);
        frames.push_back(waitForFrame(window, clock));
        s_slowFrames.after("group drag", frames.back(), 50);
    }
    sendMouse(window, QEvent::MouseButtonRelease, at + QPointF(230, 0), Qt::NoButton);
    QMetaObject::invokeMethod(host, "dropGroupBox");
    settle(50);
    return frames;
}

// Pans at the present zoom from box's top-left, 60 steps of a tenth of the view.
void panAcross(QQuickWindow *window, QQuickItem *scroll, const QRectF &box, std::vector<double> &frames,
               std::vector<double> &processor)
{
    QElapsedTimer clock;
    for (int step = 0; step < 60; ++step) {
        s_slowFrames.before();
        clock.restart();
        const double start = threadMsec();
        scroll->setProperty("contentX", box.left() + step * window->width() / 10.0);
        scroll->setProperty("contentY", box.top() + step * window->height() / 20.0);
        frames.push_back(waitForFrame(window, clock));
        processor.push_back(threadMsec() - start);
        s_slowFrames.after("pan", frames.back(), 16);
    }
}

// Wheel steps about the middle of the view: steps out, and as many in again.
void wheelZoom(QQuickWindow *window, QQuickItem *scroll, int steps, std::vector<double> &frames,
               std::vector<double> &processor)
{
    const QPointF centre(scroll->width() / 2, scroll->height() / 2);
    const QPointF global = scroll->mapToGlobal(centre);
    QElapsedTimer clock;
    for (int step = 0; step < 2 * steps; ++step) {
        const int delta = step < steps ? -120 : 120;
        QWheelEvent wheel(scroll->mapToScene(centre), global, QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        s_slowFrames.before();
        clock.restart();
        const double start = threadMsec();
        QCoreApplication::sendEvent(window, &wheel);
        frames.push_back(waitForFrame(window, clock));
        processor.push_back(threadMsec() - start);
        s_slowFrames.after("wheel-zoom", frames.back(), 16);
    }
}

// The frames the window draws in msec milliseconds left alone.
int framesWhileIdle(QQuickWindow *window, int msec)
{
    int frames = 0;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                             [&frames] { ++frames; });
    settle(msec);
    QObject::disconnect(connection);
    return frames;
}

Round measureRound(QQuickWindow *window, QQuickItem *host)
{
    Round round;
    s_slowFrames.before();
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(host, "makeView");
    round.firstFrame = waitForFrame(window, clock);
    while (host->property("cardCount").toInt() == 0 && round.firstFrame >= 0)
        round.firstFrame = waitForFrame(window, clock);
    s_slowFrames.after("first", round.firstFrame, 1000);

    // Past the view's own start-up, which settles the first zoom after 250 ms.
    settle(400);
    auto *scroll = qvariant_cast<QQuickItem *>(host->property("scroll"));
    const QRectF box = qvariant_cast<QObject *>(scroll->property("itemsBoundingBox"))
                           ->property("boundingBox").toRectF();

    // Panning across the cards at 100 %, 60 steps of a tenth of the view.
    if (wanted("pan")) {
        QMetaObject::invokeMethod(scroll, "zoomOne");
        panAcross(window, scroll, box, round.panFrames, round.panProcessor);
    }

    // Wheel zooming about the middle of the view: out as far as it goes, and in again.
    if (wanted("zoom"))
        wheelZoom(window, scroll, 20, round.zoomFrames, round.zoomProcessor);

    if (wanted("fit")) {
        s_slowFrames.before();
        clock.restart();
        QMetaObject::invokeMethod(host, "zoomFit");
        round.zoomFit = waitForFrame(window, clock);
        s_slowFrames.after("zoom fit", round.zoomFit, 200);
    }

    if (wanted("modes")) {
        round.toSynopsisBoxes = switchMode(window, host, false);
        settle(300);
        round.toIndexCards = switchMode(window, host, true);
        settle(300);
    }

    if (wanted("drag"))
        round.groupDragFrames = dragGroupBox(window, host);

    if (wanted("boxes")) {
        QMetaObject::invokeMethod(host, "moveCards");
        s_slowFrames.before();
        clock.restart();
        QMetaObject::invokeMethod(host, "evaluateBoxes");
        round.boxEvaluation = waitForFrame(window, clock);
        s_slowFrames.after("box evaluation", round.boxEvaluation, 100);
    }

    if (wanted("select")) {
        round.selectAll = untilFrame(window, host, "selectAll",
                                     [host] { return host->property("selectedCount").toInt() > 0; });
    }
    if (wanted("layout")) {
        // The whole-canvas layout zooms one second later; let that pass as well.
        round.layoutAll = untilFrame(window, host, "layoutAll", [host] { return hostAnswers(host, "cardsInPlace"); });
        settle(1300);
    }

    if (wanted("preview")) {
        const int pictures = host->property("previewPictures").toInt();
        round.previewAfterMove = untilFrame(window, host, "moveOneCard", [host, pictures] {
            return host->property("previewPictures").toInt() > pictures;
        });
    }

    // Last, so as to change none of the figures above: a second for the cards still filling
    // in, then one more.
    if (wanted("idle")) {
        settle(1000);
        round.idleFrames = framesWhileIdle(window, 1000);
    }

    QMetaObject::invokeMethod(host, "dropView");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(50);
    return round;
}

// 150 annotations spread over the cards, every fifteenth a 3000 x 2000 picture.
void addAnnotations(Structure *structure, const QTemporaryDir &folder)
{
    QImage picture(3000, 2000, QImage::Format_RGB32);
    picture.fill(QColor(0x5a, 0x8f, 0x7b));
    const QString photo = folder.filePath(QStringLiteral("bench-photo.jpg"));
    picture.save(photo);
    const QRectF cards = structure->elementsBoundingBox();
    const QStringList kinds { QStringLiteral("rectangle"), QStringLiteral("text"), QStringLiteral("oval"),
                              QStringLiteral("line"), QStringLiteral("url") };
    for (int i = 0; i < 150; ++i) {
        const bool image = i % 15 == 0;
        Annotation *annotation = structure->createAnnotation(image ? QStringLiteral("image") : kinds.at(i % kinds.size()));
        const qreal x = cards.left() + (i % 15) * cards.width() / 15;
        const qreal y = cards.top() + (i / 15) * cards.height() / 10;
        annotation->setGeometry(QRectF(x, y, 300, image ? 220 : 160));
        structure->addAnnotation(annotation);
        if (image)
            annotation->setAttribute(QStringLiteral("image"), annotation->addImage(photo));
    }
}

struct AnnotatedRound
{
    std::vector<double> panFrames;
    std::vector<double> panProcessor;
    std::vector<double> zoomFrames;
    std::vector<double> zoomProcessor;
    double picturesAfterSettle = 0;
};

// Whether no annotation picture below item is still loading.
bool picturesReady(QQuickItem *item)
{
    // An image's status while it loads.
    constexpr int Loading = 2;
    if (item->objectName() == QLatin1String("annotationPicture") && item->property("status").toInt() == Loading)
        return false;
    const QList<QQuickItem *> children = item->childItems();
    return std::all_of(children.begin(), children.end(), [](QQuickItem *child) { return picturesReady(child); });
}

AnnotatedRound measureAnnotatedRound(QQuickWindow *window, QQuickItem *host)
{
    AnnotatedRound round;
    QMetaObject::invokeMethod(host, "makeView");
    QElapsedTimer clock;
    clock.start();
    while (host->property("cardCount").toInt() == 0 && waitForFrame(window, clock) >= 0) { }
    settle(400);
    auto *scroll = qvariant_cast<QQuickItem *>(host->property("scroll"));
    auto *view = qvariant_cast<QQuickItem *>(host->property("view"));
    auto *layer = qvariant_cast<QObject *>(scroll->property("annotationLayer"));
    const QRectF box = qvariant_cast<QObject *>(scroll->property("itemsBoundingBox"))
                           ->property("boundingBox").toRectF();

    QMetaObject::invokeMethod(scroll, "zoomOne");
    panAcross(window, scroll, box, round.panFrames, round.panProcessor);

    // Out as far as it goes and in again; the pictures are asked for once the zoom settles.
    QEventLoop settleLoop;
    const QMetaObject *layerType = layer->metaObject();
    const QMetaMethod settledSignal = layerType->method(layerType->indexOfSignal("canvasScaleSettled()"));
    const QMetaMethod quitSlot = settleLoop.metaObject()->method(settleLoop.metaObject()->indexOfSlot("quit()"));
    QObject::connect(layer, settledSignal, &settleLoop, quitSlot);
    wheelZoom(window, scroll, 15, round.zoomFrames, round.zoomProcessor);
    QTimer::singleShot(10000, &settleLoop, &QEventLoop::quit);
    settleLoop.exec();
    QElapsedTimer settledAt;
    settledAt.start();
    while (!picturesReady(view) && settledAt.elapsed() < 10000)
        waitForFrame(window, settledAt);
    round.picturesAfterSettle = picturesReady(view) ? settledAt.nsecsElapsed() / 1e6 : -1;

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
    // As the QML tests draw: without a graphics driver.
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    qInstallMessageHandler(benchQuietMessages);

    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("rounds"), QStringLiteral("Rounds per size."),
                       QStringLiteral("R"), QStringLiteral("5") });
    parser.addOption({ QStringLiteral("only"), QStringLiteral("Runs only the named operation (repeatable)."),
                       QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("name-slow"),
                       QStringLiteral("Names what changed in every frame over its target.") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Screenplay to show."));
    parser.process(app);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    const QStringList only = parser.values(QStringLiteral("only"));
    s_only = QSet<QString>(only.cbegin(), only.cend());
    const QString source = benchViewScript(parser);
    if (source.isEmpty())
        return 2;

    Startup::createSingletons();
    QQmlEngine engine;
    Startup::setupEngine(&engine);

    QQuickWindow window;
    window.resize(1366, 768);
    window.show();
    if (parser.isSet(QStringLiteral("name-slow")))
        s_slowFrames.enable(&window);
    QQuickItem *host = createBenchHost(engine, window, HostQml,
        QStringLiteral("qrc:/bench/StructureViewHost.qml"), QSizeF(1366, 768));
    if (host == nullptr)
        return 1;

    QueldaDocument *document = QueldaDocument::instance();
    const QTemporaryDir scripts;
    for (int copies : { 1, 4 }) {
        if (!importRepeatedScript(document, source, copies, scripts))
            return 1;
        settle(100);

        std::vector<double> firstFrames, idleFrames, panMedians, panWorsts, zoomMedians, zoomWorsts, fits;
        std::vector<double> panProcessorMedians, panProcessorSums, zoomProcessorMedians, zoomProcessorSums;
        std::vector<double> toBoxes, toCards, dragWorsts, evaluations;
        std::vector<double> selections, layouts, previews;
        // The pictures' pass alone still needs the four copies loaded.
        if (s_only == QSet<QString> { QStringLiteral("annotations") })
            continue;
        for (int i = 0; i < rounds; ++i) {
            const Round round = measureRound(&window, host);
            firstFrames.push_back(round.firstFrame);
            idleFrames.push_back(round.idleFrames);
            panMedians.push_back(median(round.panFrames));
            panWorsts.push_back(worst(round.panFrames));
            zoomMedians.push_back(median(round.zoomFrames));
            zoomWorsts.push_back(worst(round.zoomFrames));
            panProcessorMedians.push_back(median(round.panProcessor));
            panProcessorSums.push_back(sum(round.panProcessor));
            zoomProcessorMedians.push_back(median(round.zoomProcessor));
            zoomProcessorSums.push_back(sum(round.zoomProcessor));
            fits.push_back(round.zoomFit);
            toBoxes.push_back(round.toSynopsisBoxes);
            toCards.push_back(round.toIndexCards);
            dragWorsts.push_back(worst(round.groupDragFrames));
            evaluations.push_back(round.boxEvaluation);
            selections.push_back(round.selectAll);
            layouts.push_back(round.layoutAll);
            previews.push_back(round.previewAfterMove);
        }

        std::printf("%s x%d: %d cards, %d rounds\n", qPrintable(QFileInfo(source).fileName()),
                    copies, document->structure()->elementCount(), rounds);
        report("view created to first frame", firstFrames, "target under 1000 ms");
        if (wanted("pan")) {
            report("pan frame, median of a round", panMedians, "target under 16 ms");
            report("pan frame, worst of a round", panWorsts, "target under 100 ms");
            report("pan processor, median frame", panProcessorMedians, "GUI thread");
            report("pan processor, sum of a round", panProcessorSums, "GUI thread");
        }
        if (wanted("zoom")) {
            report("wheel-zoom frame, median of a round", zoomMedians, "target under 16 ms");
            report("wheel-zoom frame, worst of a round", zoomWorsts, "target under 100 ms");
            report("wheel-zoom processor, median frame", zoomProcessorMedians, "GUI thread");
            report("wheel-zoom processor, sum of a round", zoomProcessorSums, "GUI thread");
        }
        if (wanted("fit"))
            report("zoom fit", fits, "target under 200 ms");
        if (wanted("modes")) {
            report("switch to synopsis boxes", toBoxes, "target under 1500 ms");
            report("switch to index cards", toCards, "target under 1500 ms");
        }
        if (wanted("drag"))
            report("group drag frame, worst of a round", dragWorsts, "target under 50 ms");
        if (wanted("boxes"))
            report("box evaluation after a burst", evaluations, "target under 100 ms");
        if (wanted("select"))
            report("select all", selections, "target under 200 ms");
        if (wanted("layout"))
            report("horizontal layout of all cards", layouts, "target under 1000 ms");
        if (wanted("preview"))
            report("preview picture after a card move", previews, "target under 300 ms");
        if (wanted("idle"))
            std::printf("  %-40s median %8.1f      worst %8.1f      (target 0)\n",
                        "frames in an idle second", median(idleFrames), worst(idleFrames));
    }

    if (!wanted("annotations")) {
        delete host;
        return 0;
    }
    addAnnotations(document->structure(), scripts);
    settle(100);
    std::vector<double> panMedians, panWorsts, zoomMedians, zoomWorsts, pictures;
    std::vector<double> panProcessorMedians, panProcessorSums, zoomProcessorMedians, zoomProcessorSums;
    for (int i = 0; i < rounds; ++i) {
        const AnnotatedRound round = measureAnnotatedRound(&window, host);
        panMedians.push_back(median(round.panFrames));
        panWorsts.push_back(worst(round.panFrames));
        zoomMedians.push_back(median(round.zoomFrames));
        zoomWorsts.push_back(worst(round.zoomFrames));
        panProcessorMedians.push_back(median(round.panProcessor));
        panProcessorSums.push_back(sum(round.panProcessor));
        zoomProcessorMedians.push_back(median(round.zoomProcessor));
        zoomProcessorSums.push_back(sum(round.zoomProcessor));
        pictures.push_back(round.picturesAfterSettle);
    }
    std::printf("with %d annotations, %d rounds\n", document->structure()->annotationCount(), rounds);
    report("pan frame, median of a round", panMedians, "target under 16 ms");
    report("pan frame, worst of a round", panWorsts, "target under 100 ms");
    report("wheel-zoom frame, median of a round", zoomMedians, "target under 16 ms");
    report("wheel-zoom frame, worst of a round", zoomWorsts, "target under 100 ms");
    report("pan processor, median frame", panProcessorMedians, "GUI thread");
    report("pan processor, sum of a round", panProcessorSums, "GUI thread");
    report("wheel-zoom processor, median frame", zoomProcessorMedians, "GUI thread");
    report("wheel-zoom processor, sum of a round", zoomProcessorSums, "GUI thread");
    report("pictures after a zoom settles", pictures, "target under 300 ms");

    delete host;
    return 0;
}
