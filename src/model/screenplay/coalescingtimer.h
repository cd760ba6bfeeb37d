#pragma once

#include <QtGlobal>

#include <array>

class QObject;
class QTimerEvent;

// The deferred work of one owner (a scene, a screenplay) on a single timer.
// Each kind of work has its own delay and runs once, that delay after the
// last request for it. The timers of all owners of a thread wait in one
// queue on one Qt timer, and a timer is queued again only when its earliest
// due work moves earlier: a request costs the same however many owners wait,
// where thousands of restarted Qt timers would make every restart search
// them all. Not a QObject: the owner receives a timer event (of an id no Qt
// timer has) and hands it to takeDueWork. Used in the owner's thread only; a
// thread without an event loop runs no work.
class CoalescingTimer
{
public:
    static constexpr int MaxKinds = 16;

    explicit CoalescingTimer(QObject *owner);
    ~CoalescingTimer();
    CoalescingTimer(const CoalescingTimer &) = delete;
    CoalescingTimer &operator=(const CoalescingTimer &) = delete;

    // Asks for work of kind (0 to MaxKinds - 1) msec milliseconds from now; a
    // pending request of the same kind is replaced.
    void schedule(int kind, int msec);
    void cancel(int kind);
    bool isPending(int kind) const { return m_pending & (1u << kind); }

    // Whether event is this timer's, for the owner's timerEvent.
    bool owns(const QTimerEvent *event) const;
    // The kinds due now, one bit each (1 << kind), taken off the pending
    // ones; the timer stays armed for those still waiting. The work is the
    // caller's to run, and may schedule more.
    quint32 takeDueWork();

    // One kind of work that reads like a timer of its own.
    class Work
    {
    public:
        Work(CoalescingTimer &timer, int kind)
            : m_timer(timer)
            , m_kind(kind)
        {
        }
        void start(int msec) { m_timer.schedule(m_kind, msec); }
        void stop() { m_timer.cancel(m_kind); }
        bool isActive() const { return m_timer.isPending(m_kind); }

    private:
        CoalescingTimer &m_timer;
        int m_kind;
    };

private:
    friend class CoalescingTimerQueue;

    void arm(qint64 due);

    QObject *m_owner = nullptr;
    const quint64 m_serial;
    const int m_eventId;
    bool m_armed = false;
    qint64 m_armedFor = 0; // clock time the queue delivers at
    quint32 m_pending = 0;
    std::array<qint64, MaxKinds> m_due {};
};
