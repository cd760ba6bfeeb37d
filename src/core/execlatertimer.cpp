#include "core/execlatertimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

ExecLaterTimer::ExecLaterTimer(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    m_timer.setObjectName(QStringLiteral("ExecLaterTimer"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ExecLaterTimer::onTimeout);
}

ExecLaterTimer::~ExecLaterTimer()
{
    m_destroyed = true;
    m_timer.stop();
    m_timerId = -1;
}

void ExecLaterTimer::start(int msec, QObject *receiver)
{
    if (m_timer.isActive()) {
        m_timer.stop();
        m_timerId = -1;
    }

    if (receiver == nullptr || m_destroyed)
        return;

    if (receiver != m_receiver) {
        // Connect once per receiver; a stale connection to an earlier
        // receiver is harmless because the handler compares the sender.
        disconnect(receiver, &QObject::destroyed, this, &ExecLaterTimer::onReceiverDestroyed);
        connect(receiver, &QObject::destroyed, this, &ExecLaterTimer::onReceiverDestroyed);
        m_receiver = receiver;
    }

    QThread *thread = m_timer.thread();
    if (thread != nullptr && QAbstractEventDispatcher::instance(thread) != nullptr) {
        m_timer.start(msec);
        m_timerId = m_timer.timerId();
    } else {
        m_timerId = -1;
    }
}

void ExecLaterTimer::stop()
{
    m_timer.stop();
    m_timerId = -1;
}

bool ExecLaterTimer::isActive() const
{
    return m_timerId >= 0 && m_timer.isActive();
}

void ExecLaterTimer::setName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    emit nameChanged();
}

void ExecLaterTimer::setRepeat(bool value)
{
    if (m_repeat == value)
        return;
    m_repeat = value;
    m_timer.setSingleShot(!value);
    emit repeatChanged();
}

void ExecLaterTimer::onTimeout()
{
    if (m_receiver == nullptr || m_timerId < 0)
        return;
    // timerId keeps its value after a single shot, so the event still
    // matches when it is delivered unless stop() or start() came first.
    QCoreApplication::postEvent(m_receiver, new QTimerEvent(m_timerId));
}

void ExecLaterTimer::onReceiverDestroyed(QObject *object)
{
    if (object != m_receiver)
        return;
    m_receiver = nullptr;
    m_timer.stop();
    m_timerId = -1;
}

void ExecLaterTimer::call(
    const char *name, QObject *receiver, const std::function<void()> &fn, int delay)
{
    Q_ASSERT_X(bool(fn), "ExecLaterTimer::call", "needs a callable function");
    if (!fn)
        return;

    if (receiver == nullptr)
        receiver = QCoreApplication::instance();
    if (receiver == nullptr)
        return;

    const QString timerName = QString::fromLatin1(name);
    if (!timerName.isEmpty()) {
        // Every pending timer of this name is dropped and loses its name, so
        // a replaced timer that still awaits deletion is never taken for the
        // live one and only the latest call runs.
        const QList<QTimer *> pending
            = receiver->findChildren<QTimer *>(timerName, Qt::FindDirectChildrenOnly);
        for (QTimer *timer : pending) {
            timer->stop();
            timer->setObjectName(QString());
            timer->deleteLater();
        }
    }

    auto *timer = new QTimer(receiver);
    timer->setObjectName(timerName);
    timer->setInterval(delay);
    timer->setSingleShot(true);
    QPointer<QTimer> guard(timer);
    connect(timer, &QTimer::timeout, receiver, [fn, guard]() {
        if (guard) {
            guard->setObjectName(QString());
            guard->deleteLater();
        }
        fn();
    });
    timer->start();
}

#include "moc_execlatertimer.cpp"
