/*
 * Ties the program's main window to the document, the settings and the command line. A request for
 * the attached property creates the object as a child of the Quick window, and its constructor
 * does the wiring: it registers the window, connects the title, hands over the file to open and
 * schedules initialize(). A file-level pointer records the object from constructor to destructor;
 * refusing a second one and finding the window from native code both rely on it.
 */
#include "app/appwindow.h"

#include "app/application.h"
#include "app/quelda.h"
#include "core/applicationservices.h"
#include "document/queldadocument.h"
#include "formatting/screenplayformat.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

namespace {
AppWindow *theAppWindow = nullptr;
}

AppWindow::AppWindow(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    theAppWindow = this;
    ApplicationServices::instance()->setMainWindow(window);
    window->setObjectName(QStringLiteral("QueldaWindow"));

    if (Application *app = Application::instance())
        connect(app, &Application::minimizeWindowRequest, window, &QWindow::showMinimized);

    QueldaDocument *document = QueldaDocument::instance();
    if (ScreenplayFormat *format = document->formatting())
        format->setSreeenFromWindow(window);
    document->clearModifiedIfEmpty();
    window->setTitle(document->documentWindowTitle());
    // Changes that arrive while the title is held are dropped, not queued; setTitleHeld reads the
    // current title from the document when it lets go.
    connect(document, &QueldaDocument::documentWindowTitleChanged, window,
        [this](const QString &title) {
            if (!m_titleHeld && !m_window.isNull())
                m_window->setTitle(title);
        });

    Quelda::setFileNameToOpen(fileToOpenFromArguments());

    // Read once per start; the settings page writes it for the next one.
    bool nativeText = false;
    if (Application *app = Application::instance())
        nativeText = app->settings()
                             ->value(QStringLiteral("Application/useNativeTextRendering"), false)
                             .toBool();
    // This is a process-wide default that does not alter text items already created, so it has to
    // be set early.
    QQuickWindow::setTextRenderType(
            nativeText ? QQuickWindow::NativeTextRendering : QQuickWindow::QtTextRendering);

    // Saved before setCloseButtonVisible can change them, as that method builds on these flags.
    m_defaultFlags = window->flags();
    window->setMinimumSize(QSize(minimumWindowWidth(), minimumWindowHeight()));

    // Nothing can be connected to this object's signals while it is still being constructed, so
    // initialize() has to wait for the event loop. With this object as context, the callback is
    // dropped if it is destroyed first.
    QTimer::singleShot(50, this, [this] {
        emit initialize();
        // A resize there and back makes the window lay out its content once it is shown.
        if (QQuickWindow *shown = m_window.data()) {
            const QSize size = shown->size();
            shown->resize(size.width() - 1, size.height() - 1);
            shown->resize(size);
        }
    });
}

AppWindow::~AppWindow()
{
    if (theAppWindow == this) {
        theAppWindow = nullptr;
        ApplicationServices::instance()->setMainWindow(nullptr);
    }
}

AppWindow *AppWindow::qmlAttachedProperties(QObject *object)
{
    // The cast gives null for anything but a Quick window. The new object is owned by the window
    // and goes with it.
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (window == nullptr || theAppWindow != nullptr)
        return nullptr;
    return new AppWindow(window);
}

void AppWindow::setTitleHeld(bool value)
{
    if (m_titleHeld == value)
        return;
    m_titleHeld = value;
    if (!m_titleHeld && !m_window.isNull())
        m_window->setTitle(QueldaDocument::instance()->documentWindowTitle());
    emit titleHeldChanged();
}

QQuickWindow *AppWindow::window()
{
    return theAppWindow != nullptr ? theAppWindow->m_window.data() : nullptr;
}

void AppWindow::setCloseButtonVisible(bool value)
{
    if (value == m_closeButtonVisible)
        return;
    m_closeButtonVisible = value;
    if (m_window) {
        // CustomizeWindowHint turns off the default title bar parts, so those wanted are named and
        // the close button is not. Starting from the saved flags instead of the current ones keeps
        // repeated switching from piling up hints.
        m_window->setFlags(value ? m_defaultFlags
                                 : m_defaultFlags | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint);
    }
    emit closeButtonVisibleChanged();
}

QString AppWindow::fileToOpenFromArguments()
{
    return fileToOpenFromArguments(QCoreApplication::arguments());
}

QString AppWindow::fileToOpenFromArguments(const QStringList &arguments)
{
    QStringList rest = arguments.mid(1);
    if (rest.contains(QStringLiteral("--openAnonymously")))
        return QString();
    const auto dropOption = [&rest](const QString &option, int values) {
        const qsizetype at = rest.indexOf(option);
        // Removes the option and its values, or as many as there are: with three arguments left,
        // the option at index 1 and four values expected, qMin(5, 2) removes two.
        if (at >= 0)
            rest.remove(at, qMin<qsizetype>(values + 1, rest.size() - at));
    };
    // From "a.x --windowGeometry 130 110 1400 800" this leaves "a.x"; otherwise the 800 would be
    // taken for the file.
    dropOption(QStringLiteral("--windowGeometry"), 4);
    dropOption(QStringLiteral("--geodelta"), 1);
    // Whatever is named is opened, so that a missing, unreadable or wrong kind of file is
    // reported rather than passed over for the home screen.
    return rest.isEmpty() ? QString() : rest.constLast();
}

#include "moc_appwindow.cpp"
