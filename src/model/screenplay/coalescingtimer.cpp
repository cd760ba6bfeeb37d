#include "model/screenplay/coalescingtimer.h"

#include <QElapsedTimer>
#include <QTimerEvent>

namespace {

qint64 coalescingTimerClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

} // namespace

CoalescingTimer::CoalescingTimer(QObject *owner)
    : m_owner(owner)
{
}

void CoalescingTimer::schedule(int kind, int msec)
{
    Q_ASSERT(kind >= 0 && kind < MaxKinds);
    const qint64 now = coalescingTimerClock();
    const qint64 due = now + qMax(0, msec);
    m_due[kind] = due;
    m_pending |= 1u << kind;
    if (!m_timer.isActive() || due < m_armedFor) {
        m_armedFor = due;
        m_timer.start(int(due - now), Qt::PreciseTimer, m_owner);
    }
}

void CoalescingTimer::cancel(int kind)
{
    m_pending &= ~(1u << kind);
    if (m_pending == 0)
        m_timer.stop();
}

bool CoalescingTimer::owns(const QTimerEvent *event) const
{
    return m_timer.isActive() && event->timerId() == m_timer.timerId();
}

quint32 CoalescingTimer::takeDueWork()
{
    const qint64 now = coalescingTimerClock();
    // What the timer was armed for is due even when it fired a little early.
    const qint64 limit = qMax(now, m_armedFor);
    quint32 due = 0;
    for (int kind = 0; kind < MaxKinds; ++kind) {
        const quint32 bit = 1u << kind;
        if ((m_pending & bit) && m_due[kind] <= limit)
            due |= bit;
    }
    m_pending &= ~due;
    arm(now);
    return due;
}

void CoalescingTimer::arm(qint64 now)
{
    if (m_pending == 0) {
        m_timer.stop();
        return;
    }
    qint64 next = 0;
    bool found = false;
    for (int kind = 0; kind < MaxKinds; ++kind) {
        if ((m_pending & (1u << kind)) && (!found || m_due[kind] < next)) {
            next = m_due[kind];
            found = true;
        }
    }
    m_armedFor = next;
    m_timer.start(int(qMax(qint64(0), next - now)), Qt::PreciseTimer, m_owner);
}
