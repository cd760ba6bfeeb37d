#pragma once

#include <QtGlobal>

#include <ctime>
#include <functional>
#include <limits>

// How work grows with its size, told apart from how fast the machine is. Times are the
// processor time of the calling thread, which other processes do not add to; each size is
// measured a few times, taking turns, and the least time counts, so that a moment of load
// does not decide.
namespace ScalingTesting {

inline qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Measures the processor time of the code between its construction and elapsed().
class CpuTimer
{
public:
    CpuTimer()
        : m_start(threadCpuNanoseconds())
    {
    }
    qint64 elapsed() const { return threadCpuNanoseconds() - m_start; }

private:
    qint64 m_start;
};

// How many times longer the work takes at size * factor than at size. measure(n) prepares
// the work for n items and returns the processor time of the work alone. Linear work grows
// about factor times; work that costs a search per item grows about factor * factor times.
inline double growth(const std::function<qint64(int)> &measure, int size, int factor, int rounds = 3)
{
    qint64 small = std::numeric_limits<qint64>::max();
    qint64 large = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        small = qMin(small, measure(size));
        large = qMin(large, measure(size * factor));
    }
    return double(large) / double(qMax<qint64>(small, 1));
}

} // namespace ScalingTesting
