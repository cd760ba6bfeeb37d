#include "model/screenplay/coalescingtimer.h"

#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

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

// The armed coalescing timers of one thread, on one Qt timer: thousands of
// owners waiting at once cost the event dispatcher a single timer, and arming
// one costs a heap push, not a search of every timer pending.
class CoalescingTimerQueue : public QObject
{
public:
    // The current thread's queue, made on first use when create is set; null
    // in a thread without an event loop.
    static CoalescingTimerQueue *current(bool create);

    void arm(CoalescingTimer *timer, qint64 due);
    void disarm(CoalescingTimer *timer) { m_armed.remove(timer->m_serial); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Entry
    {
        qint64 due;
        quint64 order;
        quint64 serial;
        // std::push_heap keeps the greatest first: the earliest is greatest.
        bool operator<(const Entry &other) const
        {
            return due != other.due ? due > other.due : order > other.order;
        }
    };

    bool isStale(const Entry &entry) const;
    void dropStaleFront();
    void restartTimer();

    static thread_local CoalescingTimerQueue *s_current;

    std::vector<Entry> m_heap;
    QHash<quint64, CoalescingTimer *> m_armed;
    QBasicTimer m_timer;
    qint64 m_timerDue = 0;
    quint64 m_order = 0;
};

thread_local CoalescingTimerQueue *CoalescingTimerQueue::s_current = nullptr;

CoalescingTimerQueue *CoalescingTimerQueue::current(bool create)
{
    if (create && s_current == nullptr && QAbstractEventDispatcher::instance() != nullptr) {
        s_current = new CoalescingTimerQueue;
        QObject::connect(
            QThread::currentThread(), &QThread::finished, s_current,
            [] {
                delete s_current;
                s_current = nullptr;
            },
            Qt::DirectConnection);
    }
    return s_current;
}

void CoalescingTimerQueue::arm(CoalescingTimer *timer, qint64 due)
{
    m_armed.insert(timer->m_serial, timer);
    m_heap.push_back({ due, ++m_order, timer->m_serial });
    std::push_heap(m_heap.begin(), m_heap.end());
    // Entries of timers armed again, cancelled or destroyed are left behind;
    // once they outnumber the live ones the heap is built anew.
    if (m_heap.size() > 2 * size_t(m_armed.size()) + 64) {
        m_heap.erase(std::remove_if(m_heap.begin(), m_heap.end(),
                         [this](const Entry &entry) { return isStale(entry); }),
            m_heap.end());
        std::make_heap(m_heap.begin(), m_heap.end());
    }
    if (!m_timer.isActive() || due < m_timerDue)
        restartTimer();
}

bool CoalescingTimerQueue::isStale(const Entry &entry) const
{
    const CoalescingTimer *timer = m_armed.value(entry.serial);
    return timer == nullptr || timer->m_armedFor != entry.due;
}

void CoalescingTimerQueue::dropStaleFront()
{
    while (!m_heap.empty() && isStale(m_heap.front())) {
        std::pop_heap(m_heap.begin(), m_heap.end());
        m_heap.pop_back();
    }
}

void CoalescingTimerQueue::restartTimer()
{
    dropStaleFront();
    if (m_heap.empty()) {
        m_timer.stop();
        return;
    }
    m_timerDue = m_heap.front().due;
    m_timer.start(
        int(qMax(qint64(0), m_timerDue - coalescingTimerClock())), Qt::PreciseTimer, this);
}

void CoalescingTimerQueue::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    dropStaleFront();
    // All work due by now, earliest first, in one turn of the event loop, as
    // Qt fires every expired timer of its own at once. Work armed while this
    // runs waits for the next turn.
    const qint64 limit = qMax(coalescingTimerClock(), m_timerDue);
    if (m_heap.empty() || m_heap.front().due > limit) {
        restartTimer();
        return;
    }
    const quint64 lastOrder = m_order;
    while (!m_heap.empty() && m_heap.front().due <= limit && m_heap.front().order <= lastOrder) {
        std::pop_heap(m_heap.begin(), m_heap.end());
        const Entry entry = m_heap.back();
        m_heap.pop_back();
        if (isStale(entry))
            continue;
        CoalescingTimer *timer = m_armed.take(entry.serial);
        QTimerEvent delivery(timer->m_eventId);
        QCoreApplication::sendEvent(timer->m_owner, &delivery);
    }
    restartTimer();
}

namespace {
std::atomic<quint64> s_coalescingTimerSerial { 0 };
}

CoalescingTimer::CoalescingTimer(QObject *owner)
    : m_owner(owner)
    , m_serial(++s_coalescingTimerSerial)
    // Negative: Qt's own timer ids are positive.
    , m_eventId(-int(m_serial % 0x7fffffff) - 1)
{
}

CoalescingTimer::~CoalescingTimer()
{
    if (m_armed) {
        if (CoalescingTimerQueue *queue = CoalescingTimerQueue::current(false))
            queue->disarm(this);
    }
}

void CoalescingTimer::schedule(int kind, int msec)
{
    Q_ASSERT(kind >= 0 && kind < MaxKinds);
    const qint64 due = coalescingTimerClock() + qMax(0, msec);
    m_due[kind] = due;
    m_pending |= 1u << kind;
    if (!m_armed || due < m_armedFor)
        arm(due);
}

void CoalescingTimer::cancel(int kind)
{
    m_pending &= ~(1u << kind);
    if (m_pending == 0 && m_armed) {
        m_armed = false;
        if (CoalescingTimerQueue *queue = CoalescingTimerQueue::current(false))
            queue->disarm(this);
    }
}

bool CoalescingTimer::owns(const QTimerEvent *event) const
{
    return event->timerId() == m_eventId;
}

quint32 CoalescingTimer::takeDueWork()
{
    // Delivered: the queue holds this timer no more.
    m_armed = false;
    const qint64 now = coalescingTimerClock();
    const qint64 limit = qMax(now, m_armedFor);
    quint32 due = 0;
    qint64 next = std::numeric_limits<qint64>::max();
    for (int kind = 0; kind < MaxKinds; ++kind) {
        const quint32 bit = 1u << kind;
        if (!(m_pending & bit))
            continue;
        if (m_due[kind] <= limit)
            due |= bit;
        else
            next = qMin(next, m_due[kind]);
    }
    m_pending &= ~due;
    if (m_pending != 0)
        arm(next);
    return due;
}

void CoalescingTimer::arm(qint64 due)
{
    CoalescingTimerQueue *queue = CoalescingTimerQueue::current(true);
    if (queue == nullptr)
        return;
    m_armed = true;
    m_armedFor = due;
    queue->arm(this, due);
}
