#include "app/startuptimes.h"

#include "app/appwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QQuickWindow>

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
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

} // namespace

bool StartupTimes::requested()
{
    return !qEnvironmentVariableIsEmpty("QUELDA_STARTUP_TIMES");
}

void StartupTimes::startFromEnvironment(QObject *parent)
{
    if (requested())
        new StartupTimes(parent);
}

StartupTimes::StartupTimes(QObject *parent)
    : QObject(parent)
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
            QCoreApplication::instance()->removeEventFilter(this);
            watch(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StartupTimes::watch(QQuickWindow *window)
{
    m_window = window;
    connect(window, &QQuickWindow::frameSwapped, this, &StartupTimes::frameSwapped,
        Qt::DirectConnection);

    auto *machine = window->findChild<QObject *>(QStringLiteral("appInitStateMachine"));
    QObject *splash = machine != nullptr
        ? machine->findChild<QObject *>(QStringLiteral("s6Splash"))
        : nullptr;
    QObject *done
        = machine != nullptr ? machine->findChild<QObject *>(QStringLiteral("sDone")) : nullptr;
    if (splash != nullptr) {
        connect(splash, SIGNAL(activeChanged(bool)), this, SLOT(splashActiveChanged(bool)));
        if (splash->property("active").toBool())
            splashActiveChanged(true);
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

void StartupTimes::frameSwapped()
{
    if (m_firstFrame.exchange(false))
        startupTimesReport("first-frame");
    if (m_done.load() && !m_settled.exchange(true)) {
        const QByteArray line = "settled " + QByteArray::number(startupTimesPeakMemory());
        startupTimesReport(line.constData());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
            Qt::QueuedConnection);
    }
}

void StartupTimes::splashActiveChanged(bool active)
{
    startupTimesReport(active ? "splash-shown" : "splash-closed");
}

void StartupTimes::doneActiveChanged(bool active)
{
    if (!active || m_done.exchange(true))
        return;
    startupTimesReport("done");
    // The frame that shows the window as start-up left it.
    if (!m_window.isNull())
        m_window->update();
}
