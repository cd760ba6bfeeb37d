// Times the screenplay editor on a long screenplay: a screenplay file with its script body six
// times over (about 120 pages for the-last-birthday-card.fountain), saved as a document and
// shown in the editor in a 1366x768 window. Each operation runs five rounds and prints the
// median and the worst of them.
//
//   bench_screenplayeditor [--only NAME]... [--width PIXELS] [--log-resized]
//                          [--one-scene [--scene-paragraphs N] [--scene-min-bytes N]]
//                          INPUT.fountain|...
//
// --only runs the named operations alone (repeatable; "first frame", "typing"...).
// --one-scene makes the document one scene as large as a scene may be, of the Fountain
// input's paragraphs over and over (as when a film's headings were not told apart); the
// operations that need more scenes are left out. --scene-paragraphs N stops it at N
// paragraphs, to see how the figures grow; --scene-min-bytes N takes only the paragraphs of
// N bytes or more, so that the scene reaches the limit of its text before that of its
// paragraphs.
// --width sets the window's width (1366 by default; the editor fits its zoom to it).
// --log-resized prints each row of the flick whose height changed, by how much, and whether
// its placeholder had a height hint.
//
// Operations and targets:
//   first frame   the document opened until the editor has drawn its first rows (under 1 s)
//   last scene    the jump to the last scene until it is drawn (under 200 ms)
//   flick         GUI-thread time of each frame while the list is flicked from the top to
//                 the end with its scroll bar held, so that rows come in as placeholders
//                 (median under 16 ms, none over 100 ms); it also counts the rows whose full
//                 content came in at another height than their placeholder's (0 once the
//                 script has been shown)
//   replace all   replacing a common word everywhere, the task's two settling pauses of
//                 250 ms left out (under 300 ms)
//   scene list    expanding the scene list panel with tracks on until every row exists and
//                 the tracks are drawn (under 500 ms)
//                 (the GUI thread's processor time is printed as well, as for scene drop)
//   scene drop    five selected scenes dropped on the list's footer until the list is laid
//                 out again, the move task's three pauses of 50 ms left out (under 300 ms)
//   typing        from each key press at the end of a five-page scene in the middle of the
//                 script (of the one scene with --one-scene), with the paginator on, to the
//                 drawn frame (median under 16 ms, worst under 50 ms)
//   zoom          one step of the editor's zoom, in and out by turns, until the scene shows
//                 at its new size and the window draws frames quickly again (under 1000 ms;
//                 the worst is the longest frame)
//
// Further operations are one function each, listed in operations().

#include "app/application.h"
#include "app/startup.h"
#include "benchenvironment.h"
#include "benchframes.h"
#include "benchscript.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplaybudget.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

constexpr int benchEditorRounds = 5;
// The replace-all task waits this long before and after replacing.
constexpr double benchEditorReplacePauses = 2 * 250.0;

// The window with the editor in a loader that the operations switch on and off, and the
// functions they call in it.
const char benchEditorQml[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quelda.App

Item {
    id: root

    property bool editorShown: false
    readonly property Item editor: loader.item

    function topDialogTitle() {
        const count = Runtime.dialogs.objectCount
        return count > 0 ? Runtime.dialogs.objectAt(count - 1).title : ""
    }

    function closeDialogs() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
    }

    function paginatorIdle() {
        return Runtime.paginator.pageCount > 0 && !Runtime.paginator.busy
    }

    function pageCount() {
        return Runtime.paginator.pageCount
    }

    // What Ctrl+= and Ctrl+- do.
    function zoom(larger) {
        ActionHub.screenplayEditorOptions.find(larger ? "zoomIn" : "zoomOut").trigger()
    }

    // A held scroll bar makes the list bring new rows in as placeholders.
    function holdScrollBar(list, held) {
        list.ScrollBar.vertical.pressed = held
    }

    function sidePanel() {
        return root.editor ? Array.from(root.editor.children).find(c => c.objectName === "sidePanelLoader").item : null
    }

    function setSceneListExpanded(expanded) {
        Runtime.sceneListPanelSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayTracks = true
        root.sidePanel().expanded = expanded
    }

    function sceneListReady() {
        const row = root.sidePanel() ? root.sidePanel().sceneListRow : null
        return row !== null && row.tracksView.enabled && row.tracksView.trackCount >= 0
               && row.sceneList.delegateCount >= Runtime.screenplayAdapter.elementCount - 1
    }

    function sceneList() {
        const row = root.sidePanel() ? root.sidePanel().sceneListRow : null
        return row ? row.sceneList : null
    }

    // Selects the first five scenes and drops them on the footer; the moved elements.
    function dropFiveOnFooter() {
        const screenplay = Quelda.document.screenplay
        screenplay.clearSelection()
        const moved = []
        for (let i = 0; i < screenplay.elementCount && moved.length < 5; ++i) {
            const element = screenplay.elementAt(i)
            if (element.elementType === ScreenplayElement.SceneElementType) {
                element.selected = true
                moved.push(element)
            }
        }
        root.movedElements = moved
        root.sceneList().footerItem.dropRequest(null)
    }

    property var movedElements: []

    function dropSettled() {
        const list = root.sceneList()
        const task = list ? Array.from(list.data).find(o => o.objectName === "moveTask") : null
        const screenplay = Quelda.document.screenplay
        const last = root.movedElements[root.movedElements.length - 1]
        return task !== null && task.targetIndex === -1 && list.activeFocus
               && screenplay.elementAt(screenplay.elementCount - 1) === last
    }

    Loader {
        id: loader

        anchors.fill: parent
        active: root.editorShown
        sourceComponent: ScreenplayEditor { }
    }

    // Called once the view holds this item, so that dialogs find their window.
    function setUp() {
        root.Window.window.AppWindow.closeButtonVisible = true
        Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
        ActionHub.init(root)
    }
}
)";

struct EditorBench
{
    QQuickView *view = nullptr;
    QQuickItem *root = nullptr;
    QString documentPath;
    int round = 0;
    // Rows of each flick round whose full content changed the row's height.
    QList<int> rowsResized;
    bool logResized = false;
    // The document is one scene at the size limit.
    bool oneScene = false;

    QQuickItem *list() const
    {
        return root->findChild<QQuickItem *>(QStringLiteral("ScreenplayEditorListView"));
    }

    QVariant call(const char *function) const
    {
        QVariant result;
        QMetaObject::invokeMethod(root, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
};

// One round's figure and its worst single value (the same for a single measurement).
struct BenchRound
{
    bool ok = false;
    double value = 0;
    double worst = 0;
    // The GUI thread's processor time, where the operation measures it.
    double processor = -1;
};

// Processor time of the calling thread, in milliseconds: steadier than the clock on a busy
// machine.
double benchThreadMsec()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct BenchOperation
{
    const char *name;
    const char *target;
    std::function<BenchRound(EditorBench &)> run;
};

// The row of the list at index, once it has been made.
QQuickItem *benchEditorRow(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                              Q_ARG(int, index));
    return row;
}

// The row at index is made, has its content and stands in the viewport.
bool benchEditorRowShown(QQuickItem *list, int index)
{
    QQuickItem *row = benchEditorRow(list, index);
    if (row == nullptr || row->height() <= 0)
        return false;
    const qreal top = list->property("contentY").toReal();
    return row->y() + row->height() > top && row->y() < top + list->height();
}

int benchEditorAdapterIndex(QQuickItem *list, const char *function)
{
    QObject *adapter = list->property("screenplayAdapter").value<QObject *>();
    int index = -1;
    if (adapter != nullptr)
        QMetaObject::invokeMethod(adapter, function, Q_RETURN_ARG(int, index));
    return index;
}

bool benchEditorShow(EditorBench &bench)
{
    bench.root->setProperty("editorShown", true);
    return benchFrameWhen(*bench.view, [&] {
        QQuickItem *list = bench.list();
        return list != nullptr && benchEditorRowShown(list, 0);
    });
}

// The element list, after showing the editor when an earlier operation left it hidden.
QQuickItem *benchEditorShownList(EditorBench &bench)
{
    if (bench.list() == nullptr && !benchEditorShow(bench))
        return nullptr;
    return bench.list();
}

// The document opened until the editor has drawn its first rows.
BenchRound benchEditorFirstFrame(EditorBench &bench)
{
    bench.root->setProperty("editorShown", false);
    // The loader deletes the editor later: gone now, it cannot build rows for the document
    // opened next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QueldaDocument::instance()->reset();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    if (!QueldaDocument::instance()->open(bench.documentPath))
        return {};
    if (!benchEditorShow(bench))
        return {};
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return { true, ms, ms };
}

// From the first scene, the jump to the last one until it is drawn.
BenchRound benchEditorJumpToLastScene(EditorBench &bench)
{
    QQuickItem *list = benchEditorShownList(bench);
    if (list == nullptr)
        return {};
    QObject *adapter = list->property("screenplayAdapter").value<QObject *>();
    const int first = benchEditorAdapterIndex(list, "firstSceneElementIndex");
    const int last = benchEditorAdapterIndex(list, "lastSceneElementIndex");
    adapter->setProperty("currentIndex", first);
    if (!benchFrameWhen(*bench.view, [&] { return benchEditorRowShown(list, first); }))
        return {};

    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(list, "jumpToLastScene");
    if (!benchFrameWhen(*bench.view, [&] { return benchEditorRowShown(list, last); }))
        return {};
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return { true, ms, ms };
}

// The scene rows' content containers below item, not looking inside one.
void benchEditorSceneContents(QQuickItem *item, QList<QQuickItem *> *found)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == QLatin1String("sceneContent"))
            found->append(child);
        else
            benchEditorSceneContents(child, found);
    }
}

// The scene row (its delegate) that holds a row's content container.
QQuickItem *benchEditorRowOf(QQuickItem *content)
{
    QQuickItem *item = content;
    while (item != nullptr && !item->property("screenplayElement").isValid())
        item = item->parentItem();
    return item;
}

// Watches the rows that show a placeholder and counts those whose height changed when their
// full content replaced it; with log set, prints each such row.
struct BenchPlaceholderWatch
{
    struct Waiting
    {
        qreal height = 0;
        qreal hint = 0;
    };
    QHash<QQuickItem *, Waiting> placeholders;
    int resized = 0;
    bool log = false;
    int round = 0;

    void look(QQuickItem *list)
    {
        QList<QQuickItem *> contents;
        benchEditorSceneContents(list, &contents);
        QHash<QQuickItem *, Waiting> waiting;
        for (QQuickItem *content : std::as_const(contents)) {
            QObject *full = content->findChild<QObject *>(QStringLiteral("fullContentLoader"),
                                                          Qt::FindDirectChildrenOnly);
            const bool hasFull = full != nullptr && full->property("item").value<QObject *>() != nullptr;
            if (!hasFull) {
                QQuickItem *row = benchEditorRowOf(content);
                QObject *element = row != nullptr
                    ? row->property("screenplayElement").value<QObject *>()
                    : nullptr;
                const qreal hint
                    = element != nullptr ? element->property("heightHint").toReal() : 0;
                waiting.insert(content, { content->height(), hint });
                continue;
            }
            const auto it = placeholders.constFind(content);
            if (it == placeholders.constEnd() || std::abs(it->height - content->height()) <= 0.5)
                continue;
            ++resized;
            if (log) {
                QQuickItem *row = benchEditorRowOf(content);
                std::printf("round %d: row %d resized from %.3f to %.3f (%+.3f), placeholder %s\n",
                            round + 1, row != nullptr ? row->property("index").toInt() : -1,
                            it->height, content->height(), content->height() - it->height,
                            it->hint > 0 ? "from its height hint" : "measured, no height hint");
            }
        }
        placeholders = waiting;
    }
};

// Every frame from the top to the end, a fast flick's distance apart.
BenchRound benchEditorFlickToEnd(EditorBench &bench)
{
    QQuickItem *list = benchEditorShownList(bench);
    if (list == nullptr)
        return {};
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    if (!benchFrameWhen(*bench.view, [] { return true; }))
        return {};

    // About the list's top flick speed at 60 frames a second.
    const qreal step = 45;
    QList<double> frames;
    QElapsedTimer clock;
    BenchPlaceholderWatch watch;
    watch.log = bench.logResized;
    watch.round = bench.round;
    const auto holdScrollBar = [&](bool held) {
        QMetaObject::invokeMethod(bench.root, "holdScrollBar",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(list)),
                                  Q_ARG(QVariant, held));
    };
    holdScrollBar(true);
    for (int guard = 0; guard < 100000; ++guard) {
        const qreal y = list->property("contentY").toReal();
        const qreal end = list->property("originY").toReal()
            + list->property("contentHeight").toReal() - list->height();
        if (y >= end)
            break;
        clock.restart();
        list->setProperty("contentY", std::min(end, y + step));
        if (!benchFrameWhen(*bench.view, [] { return true; }))
            return {};
        frames.append(double(clock.nsecsElapsed()) / 1e6);
        watch.look(list);
    }
    // Letting go builds the full content of every placeholder left.
    holdScrollBar(false);
    if (!benchFrameWhen(*bench.view, [] { return true; }))
        return {};
    watch.look(list);
    bench.rowsResized.append(watch.resized);
    if (frames.isEmpty())
        return {};
    std::sort(frames.begin(), frames.end());
    return { true, frames.at(frames.size() / 2), frames.constLast() };
}

// Replacing a common word everywhere, through the search strip, until its report shows.
BenchRound benchEditorReplaceAll(EditorBench &bench)
{
    if (benchEditorShownList(bench) == nullptr)
        return {};
    QQuickItem *editor = bench.root->property("editor").value<QQuickItem *>();
    QObject *strip = editor != nullptr ? editor->property("searchBar").value<QObject *>() : nullptr;
    QObject *engine = strip != nullptr ? strip->property("searchEngine").value<QObject *>() : nullptr;
    if (engine == nullptr)
        return {};

    // Back and forth, so that every round replaces as many words.
    const bool forth = bench.round % 2 == 0;
    const QString word = forth ? QStringLiteral("the") : QStringLiteral("teh");
    const QString replacement = forth ? QStringLiteral("teh") : QStringLiteral("the");
    engine->setProperty("searchString", word);
    if (!benchFrameWhen(
            *bench.view, [engine] { return engine->property("searchResultCount").toInt() > 0; }))
        return {};

    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(engine, "replaceAll", Q_ARG(QString, replacement));
    if (!benchFrameWhen(*bench.view, [&] {
            return bench.call("topDialogTitle").toString() == QLatin1String("Find & Replace");
        }))
        return {};
    const double ms = double(clock.nsecsElapsed()) / 1e6 - benchEditorReplacePauses;
    bench.call("closeDialogs");
    benchFrameWhen(*bench.view, [&] { return bench.call("topDialogTitle").toString().isEmpty(); });
    return { true, ms, ms };
}

// Expanding the scene list with tracks until every row exists and the tracks are drawn.
BenchRound benchEditorExpandSceneList(EditorBench &bench)
{
    if (benchEditorShownList(bench) == nullptr)
        return {};
    QMetaObject::invokeMethod(bench.root, "setSceneListExpanded", Q_ARG(QVariant, false));
    if (!benchFrameWhen(*bench.view, [&] { return !bench.call("sceneListReady").toBool(); }))
        return {};
    QElapsedTimer clock;
    clock.start();
    const double processor = benchThreadMsec();
    QMetaObject::invokeMethod(bench.root, "setSceneListExpanded", Q_ARG(QVariant, true));
    if (!benchFrameWhen(*bench.view, [&] { return bench.call("sceneListReady").toBool(); }))
        return {};
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return { true, ms, ms, benchThreadMsec() - processor };
}

// The move task pauses three times for 50 ms.
constexpr double benchEditorMovePauses = 3 * 50.0;

// Five selected scenes dropped on the footer until the list is laid out again.
BenchRound benchEditorDropOnFooter(EditorBench &bench)
{
    if (!bench.call("sceneListReady").toBool() && benchEditorExpandSceneList(bench).ok == false)
        return {};
    QElapsedTimer clock;
    clock.start();
    const double processor = benchThreadMsec();
    bench.call("dropFiveOnFooter");
    if (!benchFrameWhen(*bench.view, [&] { return bench.call("dropSettled").toBool(); }))
        return {};
    const double ms = double(clock.nsecsElapsed()) / 1e6 - benchEditorMovePauses;
    return { true, ms, ms, benchThreadMsec() - processor };
}

// Keys typed per round, and the paragraphs that make the middle scene about five pages long.
constexpr int benchEditorKeystrokes = 20;
constexpr int benchEditorLongSceneParagraphs = 120;

// The scene row in the middle of the script, made about five pages long once, with the
// focus at the end of its text.
QQuickItem *benchEditorFocusLongScene(EditorBench &bench)
{
    QQuickItem *list = benchEditorShownList(bench);
    if (list == nullptr)
        return nullptr;
    QObject *adapter = list->property("screenplayAdapter").value<QObject *>();
    const int last = benchEditorAdapterIndex(list, "lastSceneElementIndex");
    QQuickItem *row = nullptr;
    QObject *scene = nullptr;
    // The middle row may be a break: the next scene row then.
    for (int index = last / 2; index <= last && scene == nullptr; ++index) {
        adapter->setProperty("currentIndex", index);
        if (!benchFrameWhen(*bench.view, [&] { return benchEditorRowShown(list, index); }))
            return nullptr;
        row = benchEditorRow(list, index)->property("item").value<QQuickItem *>();
        scene = row != nullptr ? row->property("scene").value<QObject *>() : nullptr;
    }
    if (scene == nullptr)
        return nullptr;
    // Marked on the scene itself, so that a document opened anew is lengthened again.
    if (!bench.oneScene && !scene->property("benchLengthened").toBool()) {
        const QString line = QStringLiteral(
            "The rain keeps on falling over the empty yard while the two of them wait by the "
            "gate, saying nothing at all.");
        for (int i = 0; i < benchEditorLongSceneParagraphs; ++i)
            QMetaObject::invokeMethod(scene, "appendElement", Q_ARG(QString, line), Q_ARG(int, 0));
        scene->setProperty("benchLengthened", true);
    }
    // The lengthened scene may get a new row while the list lays it out again.
    const QPointer<QQuickItem> focused(row);
    QMetaObject::invokeMethod(row, "focusIn", Q_ARG(QVariant, -1));
    if (!benchFrameWhen(*bench.view, [&] { return focused.isNull() || focused->property("hasFocus").toBool(); })
        || focused.isNull())
        return nullptr;
    return focused.data();
}

// Each key press at the end of the long scene until the frame that shows it is drawn.
BenchRound benchEditorTyping(EditorBench &bench)
{
    if (benchEditorFocusLongScene(bench) == nullptr)
        return {};
    QList<double> frames;
    QElapsedTimer clock;
    for (int i = 0; i < benchEditorKeystrokes; ++i) {
        const QString text = i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("a");
        const int key = i % 6 == 5 ? Qt::Key_Space : Qt::Key_A;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        clock.restart();
        QCoreApplication::sendEvent(bench.view, &press);
        QCoreApplication::sendEvent(bench.view, &release);
        if (!benchFrameWhen(*bench.view, [] { return true; }))
            return {};
        frames.append(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    return { true, frames.at(frames.size() / 2), frames.constLast() };
}

// The first scene text area below item, by the items' tree: a list's rows are not the
// QObject children of the list.
QQuickItem *benchEditorFirstTextArea(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == QLatin1String("sceneTextArea"))
            return child;
        if (QQuickItem *found = benchEditorFirstTextArea(child))
            return found;
    }
    return nullptr;
}

// Frames drawn in this time or less count as the window answering again.
constexpr double benchEditorQuickFrame = 50;

// One zoom step until the scene's text area stops changing its height and three frames in a
// row are drawn quickly; the round's value is the time to the last change, its worst the
// longest frame.
BenchRound benchEditorZoom(EditorBench &bench)
{
    if (benchEditorShownList(bench) == nullptr)
        return {};
    const auto textArea = [&bench] { return benchEditorFirstTextArea(bench.root); };
    if (!benchFrameWhen(*bench.view, [&] { return textArea() != nullptr; }))
        return {};
    const qreal before = textArea()->height();

    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(bench.root, "zoom", Q_ARG(QVariant, bench.round % 2 == 0));
    qreal height = before;
    double changed = -1;
    double longest = 0;
    int quick = 0;
    QElapsedTimer frame;
    while (clock.elapsed() < 300000) {
        frame.start();
        // A scene too large for the editor may hold the window for minutes.
        if (!benchFrameWhen(
                *bench.view, [] { return true; }, 300000))
            return {};
        const double took = double(frame.nsecsElapsed()) / 1e6;
        longest = std::max(longest, took);
        QQuickItem *text = textArea();
        const qreal now = text != nullptr ? text->height() : height;
        if (std::abs(now - height) > 0.5) {
            height = now;
            changed = double(clock.nsecsElapsed()) / 1e6;
            quick = 0;
        } else if (changed >= 0 && took <= benchEditorQuickFrame && ++quick == 3) {
            return { true, changed, longest };
        }
    }
    return {};
}

QList<BenchOperation> operations()
{
    return {
        { "first frame", "under 1000", benchEditorFirstFrame },
        { "last scene", "under 200", benchEditorJumpToLastScene },
        { "flick frames", "median under 16, none over 100", benchEditorFlickToEnd },
        { "replace all", "under 300", benchEditorReplaceAll },
        { "scene list", "under 500", benchEditorExpandSceneList },
        { "scene drop", "under 300", benchEditorDropOnFooter },
        { "typing", "median under 16, worst under 50", benchEditorTyping },
        { "zoom", "under 1000", benchEditorZoom },
    };
}

// What --one-scene leaves out: operations on many scenes.
bool benchEditorNeedsScenes(const char *name)
{
    for (const char *needs :
        { "last scene", "flick frames", "replace all", "scene list", "scene drop" }) {
        if (qstrcmp(name, needs) == 0)
            return true;
    }
    return false;
}

// oneScene: the most paragraphs of the one scene, 0 for many scenes; minBytes: the shortest
// paragraph it takes.
bool benchEditorMakeDocument(
    const QString &input, const QString &folder, int oneScene, int minBytes, QString *document)
{
    const QByteArray bytes = oneScene > 0
        ? oneSceneScript(input, ScreenplayBudget::maximumSceneTextSize, oneScene, minBytes)
        : repeatedScript(input, benchScriptFormat(input), 6);
    const QString suffix
        = oneScene > 0 ? QStringLiteral("fountain") : QFileInfo(input).suffix().toLower();
    const QString longer = folder + QStringLiteral("/longer.") + suffix;
    QFile file(longer);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();

    QueldaDocument *doc = QueldaDocument::instance();
    if (!doc->openOrImport(longer)) {
        std::fprintf(stderr, "%s\n", qPrintable(doc->errorReport()->errorMessage()));
        return false;
    }
    *document = folder + QStringLiteral("/longer.quelda");
    doc->saveAs(*document);
    QCoreApplication::processEvents();
    return doc->fileName() == *document;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Times the screenplay editor on a long screenplay."));
    options.addHelpOption();
    options.addOption({ QStringLiteral("only"),
                        QStringLiteral("Runs only the named operation (repeatable)."),
                        QStringLiteral("NAME") });
    options.addOption({ QStringLiteral("width"),
                        QStringLiteral("The window's width (1366 by default); the editor fits its "
                                       "zoom to it."),
                        QStringLiteral("PIXELS"), QStringLiteral("1366") });
    options.addOption({ QStringLiteral("log-resized"),
                        QStringLiteral("Prints each row of the flick whose height changed.") });
    options.addOption({ QStringLiteral("one-scene"),
        QStringLiteral("Makes the document one scene as large as a scene may "
                       "be, of the Fountain input's paragraphs.") });
    options.addOption({ QStringLiteral("scene-paragraphs"),
        QStringLiteral("The most paragraphs of the one scene (the limit by "
                       "default)."),
        QStringLiteral("N"), QString::number(ScreenplayBudget::maximumSceneParagraphCount) });
    options.addOption({ QStringLiteral("scene-min-bytes"),
        QStringLiteral("The shortest paragraph the one scene takes, in bytes."),
        QStringLiteral("N"), QStringLiteral("0") });
    options.addPositionalArgument(
        QStringLiteral("input"), QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file."));
    options.process(app);
    if (options.positionalArguments().size() != 1)
        options.showHelp(2);
    const QString input = options.positionalArguments().constFirst();
    const QStringList only = options.values(QStringLiteral("only"));

    QTemporaryDir work;
    EditorBench bench;
    bench.logResized = options.isSet(QStringLiteral("log-resized"));
    bench.oneScene = options.isSet(QStringLiteral("one-scene"));
    const int sceneParagraphs = qBound(1, options.value(QStringLiteral("scene-paragraphs")).toInt(),
        int(ScreenplayBudget::maximumSceneParagraphCount));
    if (!benchEditorMakeDocument(input, work.path(), bench.oneScene ? sceneParagraphs : 0,
            options.value(QStringLiteral("scene-min-bytes")).toInt(), &bench.documentPath)) {
        std::fprintf(stderr, "Cannot make the document.\n");
        return 1;
    }

    const QString qml = work.filePath(QStringLiteral("editor.qml"));
    QFile qmlFile(qml);
    if (!qmlFile.open(QIODevice::WriteOnly) || qmlFile.write(benchEditorQml) < 0)
        return 1;
    qmlFile.close();

    QQmlEngine engine;
    Startup::setupEngine(&engine);
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    const int width = options.value(QStringLiteral("width")).toInt();
    view.resize(width >= 800 ? width : 1366, 768);
    view.setSource(QUrl::fromLocalFile(qml));
    bench.view = &view;
    bench.root = view.rootObject();
    if (bench.root == nullptr) {
        std::fprintf(stderr, "Cannot create the view.\n");
        return 1;
    }
    view.show();
    // Keys reach the editor, and its rows count as focused, only in the active window.
    view.requestActivate();
    bench.call("setUp");
    if (!benchEditorShow(bench)
        || !benchFrameWhen(view, [&] { return bench.call("paginatorIdle").toBool(); })
        || !benchFrameWhen(view, [&] { return view.isActive(); })) {
        std::fprintf(stderr, "The editor draws nothing.\n");
        return 1;
    }
    if (bench.oneScene) {
        const ScreenplayBudget::Usage scene
            = ScreenplayBudget::usage(QueldaDocument::instance()->screenplay());
        std::printf("%s as one scene: %lld bytes in %lld paragraphs, %d pages\n",
            qPrintable(QFileInfo(input).fileName()), qlonglong(scene.textSize),
            qlonglong(scene.paragraphCount), bench.call("pageCount").toInt());
    } else {
        std::printf("%s x6: %d pages\n", qPrintable(QFileInfo(input).fileName()),
            bench.call("pageCount").toInt());
    }
    std::fflush(stdout);

    // A failed operation is reported and the others still run, so that each gives its figures.
    int status = 0;
    for (const BenchOperation &operation : operations()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(operation.name)))
            continue;
        if (bench.oneScene && benchEditorNeedsScenes(operation.name))
            continue;
        QList<double> values;
        QList<double> processor;
        double worst = 0;
        bench.rowsResized.clear();
        for (bench.round = 0; bench.round < benchEditorRounds; ++bench.round) {
            const BenchRound round = operation.run(bench);
            if (!round.ok) {
                std::fprintf(stderr, "%s: round %d failed.\n", operation.name, bench.round + 1);
                status = 1;
                break;
            }
            values.append(round.value);
            if (round.processor >= 0)
                processor.append(round.processor);
            worst = std::max(worst, round.worst);
        }
        if (values.size() < benchEditorRounds) {
            // What failed may have left the editor hidden or a dialog open.
            bench.call("closeDialogs");
            continue;
        }
        std::sort(values.begin(), values.end());
        std::printf("%-14s median %8.1f ms, worst %8.1f ms (target %s)\n", operation.name,
                    values.at(values.size() / 2), worst, operation.target);
        if (!processor.isEmpty()) {
            std::sort(processor.begin(), processor.end());
            std::printf("%-14s median %8.1f ms, worst %8.1f ms (GUI thread's processor time)\n",
                        "", processor.at(processor.size() / 2), processor.constLast());
        }
        // Only the flick counts resized rows.
        if (!bench.rowsResized.isEmpty()) {
            int later = 0;
            for (int i = 1; i < bench.rowsResized.size(); ++i)
                later += bench.rowsResized.at(i);
            std::printf("%-14s first round %d, later rounds %d (target 0 once shown)\n",
                        "rows resized", bench.rowsResized.constFirst(), later);
        }
        std::fflush(stdout);
    }
    return status;
}
