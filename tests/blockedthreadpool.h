#pragma once

#include "core/documentfilesystem.h"

#include <QList>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Keeps every thread of thread pools busy until release() or destruction, so that a test can tell
// work queued there from work done on the GUI thread without timing anything: the global pool and
// the pool of the work in the writer's folders (saves and backups) unless one pool is named.
class BlockedThreadPool
{
public:
    BlockedThreadPool()
        : BlockedThreadPool(
            QList<QThreadPool *> { QThreadPool::globalInstance(), DocumentFileSystem::folderThreadPool() })
    {
    }
    explicit BlockedThreadPool(QThreadPool *pool)
        : BlockedThreadPool(QList<QThreadPool *> { pool })
    {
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
    explicit BlockedThreadPool(const QList<QThreadPool *> &pools)
    {
        for (QThreadPool *pool : pools) {
            const int count = pool->maxThreadCount();
            for (int i = 0; i < count; ++i) {
                pool->start([started = m_started, gate = m_gate] {
                    started->release();
                    gate->acquire();
                });
            }
            m_count += count;
        }
        m_started->acquire(m_count);
    }

    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    int m_count = 0;
    bool m_released = false;
};
