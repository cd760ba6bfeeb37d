#pragma once

#include <QtGlobal>

namespace Utils {

// Property writers treat two reals as equal within a relative tolerance of
// 1e-12, so a value read back from JSON does not count as a change. Unlike
// qFuzzyCompare, 0 equals 0.
inline bool fuzzyEqual(qreal a, qreal b)
{
    return qAbs(a - b) * 1e12 <= qMin(qAbs(a), qAbs(b));
}

} // namespace Utils
