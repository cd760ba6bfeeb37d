#pragma once

#include "core/filesystemlook.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

// Holds every look at the file system, as a stalled folder does, from its making until letGo();
// counts the looks that started.
class HeldLooks
{
public:
    HeldLooks()
    {
        FileSystemLook::setLookHook([state = m_state](const QString &) {
            ++state->started;
            if (state->open)
                return;
            state->holding = true;
            // Bounded, so that a look held on the thread that should let it go cannot hang the
            // test for ever.
            state->gate.tryAcquire(1, 60000);
            state->holding = false;
        });
    }
    ~HeldLooks()
    {
        FileSystemLook::setLookHook({});
        letGo();
    }
    HeldLooks(const HeldLooks &) = delete;
    HeldLooks &operator=(const HeldLooks &) = delete;

    int started() const { return m_state->started; }
    // A look is held now.
    bool holding() const { return m_state->holding; }
    // While the one look started is held, the thread that started it goes on: an event is
    // delivered, and two more ticks of the timer that starts looks start no other.
    bool holdNothingElse(QTimer *ticking) const
    {
        bool delivered = false;
        QTimer::singleShot(0, ticking, [&delivered] { delivered = true; });
        if (!QTest::qWaitFor([&delivered] { return delivered; }, 30000) || !holding())
            return false;
        QSignalSpy ticks(ticking, &QTimer::timeout);
        return QTest::qWaitFor([&ticks] { return ticks.size() >= 2; }, 30000) && started() == 1
            && holding();
    }

    // Lets the held looks go on; later looks are not held.
    void letGo()
    {
        m_state->open = true;
        m_state->gate.release(1000);
    }

private:
    struct State
    {
        std::atomic<int> started { 0 };
        std::atomic<bool> holding { false };
        std::atomic<bool> open { false };
        QSemaphore gate;
    };
    // Shared with the hook, which a look may still run after this object has gone.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
