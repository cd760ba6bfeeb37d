/*
 * Answers questions about the machine and the desktop, and carries out a few actions on them,
 * through one object that can be replaced. Callers go through current(), which gives the installed
 * layer or, without one, a built-in layer. What cannot be found out comes back as 0, false or an
 * empty size or rectangle, so callers must be ready for these values.
 */
#include "app/platformlayer.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>
#include <QScreen>
#include <QStorageInfo>
#include <QSurfaceFormat>
#include <QThread>
#include <QUrl>
#include <QWindow>

#ifdef Q_OS_LINUX
#include <sys/sysinfo.h>
#endif

namespace {
// Not owned: whoever installs a layer keeps it alive, and its destructor withdraws it.
PlatformLayer *installedPlatformLayer = nullptr;
}

PlatformLayer::~PlatformLayer()
{
    // The built-in layer and layers replaced meanwhile pass through here too, and must leave the
    // installed one in place.
    if (installedPlatformLayer == this)
        installedPlatformLayer = nullptr;
}

PlatformLayer *PlatformLayer::current()
{
    static PlatformLayer real;
    return installedPlatformLayer != nullptr ? installedPlatformLayer : &real;
}

void PlatformLayer::install(PlatformLayer *layer)
{
    // Passing null brings the built-in layer back.
    installedPlatformLayer = layer;
}

int PlatformLayer::idealThreadCount() const
{
    return QThread::idealThreadCount();
}

QSize PlatformLayer::primaryScreenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

qint64 PlatformLayer::physicalMemory() const
{
#ifdef Q_OS_LINUX
    // totalram counts units of mem_unit bytes: 4194304 units of 4096 bytes are 17179869184 bytes.
    // Both factors are widened first, so the product does not overflow where long has 32 bits. On
    // other systems the answer is 0.
    struct sysinfo info = {};
    if (sysinfo(&info) == 0)
        return qint64(info.totalram) * qint64(info.mem_unit);
#endif
    return 0;
}

qint64 PlatformLayer::freeDiskSpace() const
{
    // This is the space open to the current user on the system's root volume, which need not be
    // the volume that holds the program's data.
    return QStorageInfo::root().bytesAvailable();
}

bool PlatformLayer::openGL21Available() const
{
    QSurfaceFormat format;
    format.setVersion(2, 1);
    // Qt wants offscreen surfaces created on the GUI thread, as some platforms use a hidden window
    // for them. If even the surface fails, no context is tried.
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!surface.isValid())
        return false;
    QOpenGLContext context;
    context.setFormat(format);
    return context.create();
}

bool PlatformLayer::networkInterfaceUp() const
{
    // Two conditions must hold: an interface other than loopback is up and running, and there is
    // an IPv4 address besides 127.0.0.1. A machine with IPv6 addresses alone therefore gives
    // false.
    bool interfaceUp = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack)) {
            interfaceUp = true;
            break;
        }
    }
    if (!interfaceUp)
        return false;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol
            && address != QHostAddress(QHostAddress::LocalHost))
            return true;
    }
    return false;
}

QRect PlatformLayer::availableGeometry(const QWindow *window) const
{
    // A null window, or one without a screen, falls back to the primary screen; with no screen at
    // all the rectangle is empty.
    const QScreen *screen = window != nullptr && window->screen() != nullptr
        ? window->screen()
        : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void PlatformLayer::inform(const QString &title, const QString &text)
{
    // Blocks until the box is closed, but events are still handled meanwhile, so other code of the
    // program can run during the call.
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

bool PlatformLayer::ask(const QString &title, const QString &text)
{
    // NoButton leaves the choice of default button to Qt. Only a click on Yes gives true; closing
    // the box counts as a no.
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::NoButton)
        == QMessageBox::Yes;
}

bool PlatformLayer::openUrl(const QUrl &url)
{
    // True means that the desktop took the request, not that the page or file was really shown.
    return QDesktopServices::openUrl(url);
}

bool PlatformLayer::startDetached(const QString &program, const QStringList &arguments)
{
    // The new process lives on when this program ends. Arguments are passed as a list without a
    // shell, so those with spaces need no quotes.
    return QProcess::startDetached(program, arguments);
}
