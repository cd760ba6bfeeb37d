#pragma once

#include <QElapsedTimer>

#include <functional>
#include <utility>

// Milliseconds on a monotonic clock, for classes that decide by how much time
// has passed. By default QElapsedTimer's clock; a test may give a source of its
// own to step time instead of waiting for it. Read on the owner's thread.
class SteadyClock
{
public:
    using Source = std::function<qint64()>;

    qint64 now() const
    {
        if (m_source)
            return m_source();
        QElapsedTimer timer;
        timer.start();
        return timer.msecsSinceReference();
    }

    // A null source restores the monotonic clock.
    void setSource(Source source) { m_source = std::move(source); }

private:
    Source m_source;
};
