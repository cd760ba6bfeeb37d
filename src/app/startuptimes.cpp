/*
 * Writes the milestones of a start-up to stderr as "startup: ..." lines and then ends the event
 * loop with exit code 0. An event filter on the application finds the main window at its first
 * exposure; watch() then connects to the window, its start-up states and the document. Those
 * signals set flags, and frameSwapped() turns the flags into lines once a frame has reached the
 * screen. Without a document to open the run ends at "settled", otherwise at "drawn". Flags shared
 * with frameSwapped() are read and changed atomically, since it may run on the render thread.
 */
#include "app/startuptimes.h"

#include "app/appwindow.h"
#include "app/quelda.h"
#include "document/queldadocument.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace {

void startupTimesReport(const char *line)
{
    // The program's message handler discards Qt's output: the line goes out itself, at once.
    std::fprintf(stderr, "startup: %s\n", line);
    std::fflush(stderr);
}

// The peak resident memory in KiB, -1 where the system does not tell.
long long startupTimesPeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A blank line still holds its newline, so an empty result means the end of the file or a read
    // error.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Whether an item of root's tree named name is shown, not looking inside hidden items: a
// "sceneTextArea" only when it holds text and lies at least partly within area.
bool startupTimesFind(QQuickItem *root, const QRectF &area, QLatin1String name)
{
    if (root == nullptr || !root->isVisible() || root->opacity() <= 0)
        return false;
    // A match ends the search of this branch: a text area that fails the tests below is not
    // searched inside, but its siblings still are.
    if (root->objectName() == name) {
        if (name != QLatin1String("sceneTextArea"))
            return true;
        const auto *document = root->property("textDocument").value<QQuickTextDocument *>();
        const QTextDocument *text = document != nullptr ? document->textDocument() : nullptr;
        // Mapping to a null item gives scene coordinates, the ones area is in: a text area
        // starting at y 900 does not count in a window 768 high.
        const QRectF shown = root->mapRectToItem(nullptr, root->boundingRect());
        return text != nullptr && !text->isEmpty() && shown.intersects(area);
    }
    const QList<QQuickItem *> children = root->childItems();
    return std::any_of(children.cbegin(), children.cend(),
        [&](QQuickItem *child) { return startupTimesFind(child, area, name); });
}

} // namespace

bool StartupTimes::requested()
{
    return !qEnvironmentVariableIsEmpty("QUELDA_STARTUP_TIMES");
}

// The search for the cover passes an empty area because the area matters for "sceneTextArea"
// alone.
bool StartupTimes::showsDocumentText(QQuickItem *root, const QRectF &area)
{
    // The workspace's cover hides the document's tab behind it.
    return startupTimesFind(root, area, QLatin1String("sceneTextArea"))
        && !startupTimesFind(root, QRectF(), QLatin1String("workspaceCover"));
}

void StartupTimes::startFromEnvironment(QObject *parent)
{
    if (requested())
        new StartupTimes(parent);
}

// A non-empty value of the variable asks for the times; the value "click-splash" also has the
// splash closed as soon as it appears.
StartupTimes::StartupTimes(QObject *parent)
    : QObject(parent)
    , m_clickSplash(qgetenv("QUELDA_STARTUP_TIMES") == "click-splash")
{
    // The window does not exist yet: it is recognised by its first exposure.
    QCoreApplication::instance()->installEventFilter(this);
}

StartupTimes::~StartupTimes() = default;

bool StartupTimes::eventFilter(QObject *watched, QEvent *event)
{
    if (m_window.isNull() && event->type() == QEvent::Expose) {
        QQuickWindow *window = AppWindow::window();
        if (window != nullptr && watched == window) {
            // The filter sees the events of all objects on the GUI thread, so it is taken off once
            // the window is known.
            QCoreApplication::instance()->removeEventFilter(this);
            watch(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StartupTimes::watch(QQuickWindow *window)
{
    m_window = window;
    // A direct connection runs the slot on the thread that swaps the frame, so a busy GUI thread
    // does not delay the line.
    connect(window, &QQuickWindow::frameSwapped, this, &StartupTimes::frameSwapped,
        Qt::DirectConnection);
    // This signal comes on the GUI thread before the scene is synchronised, where the item tree
    // may be walked.
    connect(window, &QQuickWindow::afterAnimating, this, &StartupTimes::afterAnimating);
    m_expectDocument = !Quelda::fileNameToOpen().isEmpty();
    if (m_expectDocument)
        watchDocument();

    auto *machine = window->findChild<QObject *>(QStringLiteral("appInitStateMachine"));
    QObject *splash = machine != nullptr
        ? machine->findChild<QObject *>(QStringLiteral("s6Splash"))
        : nullptr;
    QObject *done
        = machine != nullptr ? machine->findChild<QObject *>(QStringLiteral("sDone")) : nullptr;
    if (splash != nullptr) {
        m_splashState = splash;
        connect(splash, SIGNAL(activeChanged(bool)), this, SLOT(splashActiveChanged(bool)));
        if (m_clickSplash)
            connect(splash, SIGNAL(splashChanged()), this, SLOT(splashChanged()));
        // The state may have been entered before the window was exposed; its signal is then past,
        // and the slot is called by hand. The same holds for the splash object and for "sDone"
        // below.
        if (splash->property("active").toBool())
            splashActiveChanged(true);
        splashChanged();
    }
    if (done != nullptr) {
        connect(done, SIGNAL(activeChanged(bool)), this, SLOT(doneActiveChanged(bool)));
        if (done->property("active").toBool())
            doneActiveChanged(true);
    } else {
        // A window without the start-up sequence has started once it shows.
        doneActiveChanged(true);
    }
}

void StartupTimes::watchDocument()
{
    QueldaDocument *document = QueldaDocument::instance();
    connect(document, &QueldaDocument::loadingChanged, this, [this, document] {
        // An end of loading counts only after its beginning was seen, and only the first time.
        if (document->isLoading()) {
            m_documentLoading = true;
        } else if (m_documentLoading && !m_documentOpened) {
            m_documentOpened = true;
            startupTimesReport("opened");
            // Asks for another frame, so that afterAnimating() looks for the text even when
            // nothing else changes.
            if (!m_window.isNull())
                m_window->update();
        }
    });
}

void StartupTimes::afterAnimating()
{
    // Nothing is searched before the document has opened, nor again once the text was found, which
    // spares later frames the walk through the tree.
    if (!m_documentOpened || m_textInFrame.load() || m_window.isNull())
        return;
    QQuickItem *content = m_window->contentItem();
    if (showsDocumentText(content, QRectF(QPointF(0, 0), m_window->size())))
        m_textInFrame = true;
}

void StartupTimes::frameSwapped()
{
    // exchange() returns the old value while clearing the flag, so later swaps skip the line.
    if (m_firstFrame.exchange(false))
        startupTimesReport("first-frame");
    if (m_done.load() && !m_settled.exchange(true)) {
        const QByteArray line = "settled " + QByteArray::number(startupTimesPeakMemory());
        startupTimesReport(line.constData());
        if (!m_expectDocument)
            quitLater();
    }
    // Does not wait for "settled": one swap can write both lines, and text that is drawn before
    // start-up is done ends the run without the other.
    if (m_textInFrame.load() && !m_drawn.exchange(true)) {
        const QByteArray line = "drawn " + QByteArray::number(startupTimesPeakMemory());
        startupTimesReport(line.constData());
        quitLater();
    }
}

void StartupTimes::quitLater()
{
    // Queued to the application object, so that exit() runs on its thread even when a swap on the
    // render thread asked for it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}

void StartupTimes::splashChanged()
{
    if (!m_clickSplash || m_splashState.isNull())
        return;
    auto *splash = m_splashState->property("splash").value<QObject *>();
    // Queued, so that the splash closes after the signal that announced it has been handled.
    if (splash != nullptr)
        QMetaObject::invokeMethod(splash, "close", Qt::QueuedConnection);
}

void StartupTimes::splashActiveChanged(bool active)
{
    startupTimesReport(active ? "splash-shown" : "splash-closed");
}

void StartupTimes::doneActiveChanged(bool active)
{
    // m_done is set before the frame is requested below; the swap of that frame then finds it and
    // reports "settled".
    if (!active || m_done.exchange(true))
        return;
    startupTimesReport("done");
    // The frame that shows the window as start-up left it.
    if (!m_window.isNull())
        m_window->update();
}
