// The operations of Application on windows, further instances of the program and the desktop.

#include "app/application.h"

#include "app/platformlayer.h"
#include "core/errorreport.h"
#include "core/notification.h"
#include "document/queldadocument.h"

#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

// The shift between a window and the next instance's window: newInstanceArguments adds it to the
// position itself or, without a window, passes it on for windowPlacement to add.
constexpr int appNewInstanceOffset = 30;
// Long enough to read the "File saved" notice and reach its "Show in Folder"; the notice covers
// the window meanwhile.
constexpr int appSavedFileNoticeDelay = 8000;
// Dynamic property in which toggleFullscreen keeps, on the window itself, the state to go back to.
const char appPreviouslyMaximisedProperty[] = "#previouslyMaximised";

QString appWindowGeometryKey(const QString &group)
{
    return group + QStringLiteral("/windowGeometry");
}

// The arguments after option, or none when fewer than count follow it.
QStringList appOptionValues(const QStringList &arguments, const QString &option, int count)
{
    // The first occurrence counts. With the option at index 3 of 6 arguments, 6 - 3 - 1 = 2 values
    // follow, so asking for 4 gives an empty list rather than a partial one.
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || arguments.size() - at - 1 < count)
        return QStringList();
    return arguments.mid(at + 1, count);
}

// The window is the timer's context object, so the call is dropped if the window is destroyed
// within the 100 ms.
void appMaximizeLater(QWindow *window)
{
    QTimer::singleShot(100, window, &QWindow::showMaximized);
}

} // namespace

// Whatever is not plainly windowed, so also full screen, minimised or hidden, is stored as
// "Maximized". A window of 1400 by 800 at 100, 80 is stored as "100 80 1400 800", the form
// windowPlacement splits at the spaces.
void Application::saveWindowGeometry(QWindow *window, const QString &group)
{
    if (window == nullptr)
        return;
    QString value = QStringLiteral("Maximized");
    if (window->visibility() == QWindow::Windowed) {
        const QRect geometry = window->geometry();
        value = QStringLiteral("%1 %2 %3 %4")
                        .arg(geometry.x())
                        .arg(geometry.y())
                        .arg(geometry.width())
                        .arg(geometry.height());
    }
    m_settings->setValue(appWindowGeometryKey(group), value);
}

// Works from its parameters alone, without touching a window or the settings. Exact values on the
// command line win over the stored text, and the stored text over the fallback, which is to
// maximise. The restored field stays false for that fallback, so a caller can tell it from a
// stored "Maximized".
Application::WindowPlacement Application::windowPlacement(
        const QString &stored, const QStringList &arguments, const QRect &available)
{
    WindowPlacement placement;
    const QStringList exact = appOptionValues(arguments, QStringLiteral("--windowGeometry"), 4);
    if (!exact.isEmpty()) {
        // Taken as given: the minimum sizes and the check against the available area further down
        // apply to stored geometry, not to these values.
        placement.geometry = QRect(exact.at(0).toInt(), exact.at(1).toInt(), exact.at(2).toInt(),
                exact.at(3).toInt());
        placement.restored = true;
        return placement;
    }

    if (stored == QLatin1String("Maximized")) {
        placement.maximize = true;
        placement.restored = true;
        return placement;
    }
    const QStringList parts = stored.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A setting that was never written arrives here as an empty string with no parts, and is
    // treated like a malformed one.
    if (parts.size() != 4) {
        placement.maximize = true;
        return placement;
    }

    // Kept between 0 and 100: "--geodelta 30" gives 30, 500 gives 100, and a value that is not a
    // number gives 0.
    int delta = 0;
    const QStringList deltaValue = appOptionValues(arguments, QStringLiteral("--geodelta"), 1);
    if (!deltaValue.isEmpty())
        delta = qBound(0, deltaValue.constFirst().toInt(), 100);

    // The delta goes into all four numbers before the lower limits apply. Stored "0 0 1400 600"
    // with a delta of 30 becomes position 30, 50 and size 1430 by 700. The least size equals
    // AppWindow's minimum width and height, so the two must change together.
    QRect geometry(qMax(parts.at(0).toInt() + delta, 10), qMax(parts.at(1).toInt() + delta, 50),
            qMax(parts.at(2).toInt() + delta, 1366), qMax(parts.at(3).toInt() + delta, 700));
    if (!available.contains(geometry)) {
        // A rectangle at least as wide or as high as the available area would not fit by moving
        // it, so the window is maximised. A smaller one is centred: 1400 by 800 at 1000, 100 would
        // end at 2400 on an area of 1920 by 1040, and moves to 260, 120.
        if (geometry.width() >= available.width() || geometry.height() >= available.height()) {
            placement.maximize = true;
            return placement;
        }
        geometry.moveCenter(available.center());
    }
    placement.geometry = geometry;
    placement.restored = true;
    return placement;
}

// Returns whether the placement came from the command line or the settings. False therefore does
// not mean that nothing happens: except for a null window, the window is still going to be
// maximised.
bool Application::restoreWindowGeometry(QWindow *window, const QString &group)
{
    if (window == nullptr)
        return false;
    const WindowPlacement placement = windowPlacement(
            m_settings->value(appWindowGeometryKey(group)).toString(), arguments(),
            PlatformLayer::current()->availableGeometry(window));
    if (placement.maximize) {
        appMaximizeLater(window);
    } else {
        // Exact values leave the window's state alone and set just the rectangle. Stored geometry
        // first brings the window to its normal state, so that the rectangle applies to a window
        // that is neither maximised nor full screen.
        if (appOptionValues(arguments(), QStringLiteral("--windowGeometry"), 4).isEmpty())
            window->showNormal();
        window->setGeometry(placement.geometry);
    }
    return placement.restored;
}

// Writes what windowPlacement, anonymousFileFromArguments and AppWindow::fileToOpenFromArguments
// parse in the new process, so option names and value counts must agree with them. A window of
// 1400 by 800 at 100, 80 and a file a.x give "a.x --windowGeometry 130 110 1400 800". A path that
// is not an existing file is left out, together with its option.
QStringList Application::newInstanceArguments(
        const QWindow *window, const QString &filePath, bool anonymously)
{
    QStringList arguments;
    if (!filePath.isEmpty() && QFileInfo(filePath).isFile()) {
        // Must come directly before the path, because the receiving side takes the one argument
        // after it as the file.
        if (anonymously)
            arguments.append(QStringLiteral("--openAnonymously"));
        arguments.append(filePath);
    }
    if (window != nullptr) {
        const QRect geometry = window->geometry();
        arguments << QStringLiteral("--windowGeometry")
                  << QString::number(geometry.x() + appNewInstanceOffset)
                  << QString::number(geometry.y() + appNewInstanceOffset)
                  << QString::number(geometry.width()) << QString::number(geometry.height());
    } else {
        // With no window to measure, the new instance reads the stored geometry itself and shifts
        // it by this amount.
        arguments << QStringLiteral("--geodelta") << QString::number(appNewInstanceOffset);
    }
    return arguments;
}

// Runs this program's own executable again. The window may be null, which selects the "--geodelta"
// form of the arguments.
void Application::startNewInstance(QWindow *window, const QString &filePath, bool anonymously)
{
    PlatformLayer::current()->startDetached(
            applicationFilePath(), newInstanceArguments(window, filePath, anonymously));
}

void Application::launchNewInstance(QWindow *window)
{
    startNewInstance(window, QString(), false);
}

void Application::launchNewInstanceAndOpen(QWindow *window, const QString &filePath)
{
    startNewInstance(window, filePath, false);
}

void Application::launchNewInstanceAndOpenAnonymously(QWindow *window, const QString &filePath)
{
    startNewInstance(window, filePath, true);
}

// The file test also covers an option whose path was forgotten: in "--openAnonymously --geodelta
// 30" the value is "--geodelta", which is rejected unless a file of that name exists.
QString Application::anonymousFileFromArguments(const QStringList &arguments)
{
    const QStringList value = appOptionValues(arguments, QStringLiteral("--openAnonymously"), 1);
    if (value.isEmpty() || value.constFirst().isEmpty() || !QFileInfo(value.constFirst()).isFile())
        return QString();
    return value.constFirst();
}

// False both without a usable file and when the document fails to open it.
// AppWindow::fileToOpenFromArguments returns nothing when the option is present, so the same file
// is not also opened the ordinary way.
bool Application::maybeOpenAnonymously()
{
    const QString file = anonymousFileFromArguments(arguments());
    return !file.isEmpty() && QueldaDocument::instance()->openAnonymously(file);
}

void Application::toggleFullscreen(QWindow *window)
{
    if (window == nullptr)
        return;
    if (window->windowStates().testFlag(Qt::WindowFullScreen)) {
        // A window that became full screen by another route has no such property; the invalid
        // value reads as false and the window becomes windowed.
        window->setVisibility(window->property(appPreviouslyMaximisedProperty).toBool()
                        ? QWindow::Maximized
                        : QWindow::Windowed);
    } else {
        // Must be recorded before the next statement, which replaces the visibility being tested.
        window->setProperty(
                appPreviouslyMaximisedProperty, window->visibility() == QWindow::Maximized);
        window->setVisibility(QWindow::FullScreen);
    }
}

void Application::revealFileOnDesktop(const QString &path)
{
    m_errorReport->clear();
    const QFileInfo info(path);
    // A missing path is told by a notification and leaves the error report cleared; a file manager
    // that does not open sets an error and posts no notification.
    if (!info.exists()) {
        postNotification(QStringLiteral("Unable to show path."), info.absoluteFilePath());
        return;
    }

    // Desktop file managers differ in how to select a file; opening its folder works everywhere.
    const QString folder = info.isDir() ? info.canonicalFilePath() : info.canonicalPath();
    if (!PlatformLayer::current()->openUrl(QUrl::fromLocalFile(packageRedirectedPath(folder)))) {
        m_errorReport->setErrorMessage(QStringLiteral("Could not open the file manager."));
        return;
    }
    // File names may hold markup characters; the notification shows rich text.
    postNotification(QStringLiteral("File available"),
            QStringLiteral("<b>%1</b> is available at '<i>%2</i>'. You can take a look at the "
                           "file by switching to the file manager's window which has been "
                           "opened in the background.")
                    .arg(info.fileName().toHtmlEscaped(),
                            packageRedirectedPath(info.absolutePath()).toHtmlEscaped()));
}

void Application::announceSavedFile(const QString &path)
{
    const QFileInfo info(path);
    // The other method finds the file missing as well and posts its notice about that.
    if (!info.exists()) {
        revealFileOnDesktop(path);
        return;
    }

    const QUrl folder = QUrl::fromLocalFile(packageRedirectedPath(info.canonicalPath()));
    // The folder is opened straight away. The button, which opens it once more, is offered when
    // this first attempt worked.
    const bool shown = PlatformLayer::current()->openUrl(folder);
    auto *notification = new Notification(this);
    connect(notification, &Notification::dismissed, notification, &QObject::deleteLater);
    notification->setTitle(QStringLiteral("File saved"));
    // File names may hold markup characters; the notification shows rich text.
    notification->setText(QStringLiteral("<b>%1</b> was saved in '<i>%2</i>'.")
                                  .arg(info.fileName().toHtmlEscaped(),
                                          packageRedirectedPath(info.absolutePath()).toHtmlEscaped()));
    if (shown) {
        notification->setButtons({ QStringLiteral("Show in Folder") });
        // The address is captured by value and the notification is the context, so the connection
        // ends with the notification and holds no reference to this method's locals.
        connect(notification, &Notification::buttonClicked, notification,
                [folder] { PlatformLayer::current()->openUrl(folder); });
    }
    notification->setAutoCloseDelay(appSavedFileNoticeDelay);
    // Activation starts no timer for a notice with a button; turning autoClose on while it
    // shows does, so the notice goes by itself also while it offers "Show in Folder".
    notification->setAutoClose(false);
    notification->setActive(true);
    notification->setAutoClose(true);
}
