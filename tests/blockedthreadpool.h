#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Keeps every thread of a thread pool (the global one unless another is named) busy until
// release() or destruction, so that a test can tell work queued there from work done on the GUI
// thread without timing anything.
class BlockedThreadPool
{
public:
    explicit BlockedThreadPool(QThreadPool *pool = QThreadPool::globalInstance())
        : m_count(pool->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            pool->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        }
        m_started->acquire(m_count);
    }
    ~BlockedThreadPool() { release(); }
    BlockedThreadPool(const BlockedThreadPool &) = delete;
    BlockedThreadPool &operator=(const BlockedThreadPool &) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate->release(m_count);
    }

private:
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    int m_count = 0;
    bool m_released = false;
};
