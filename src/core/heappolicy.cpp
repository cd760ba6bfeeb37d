/*
 * Sets glibc's malloc limits through mallopt; with another C library the function is empty.
 */
#include "core/heappolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapPolicy {

void apply()
{
#if defined(__GLIBC__)
    constexpr int MappedBlockLimit = 32 * 1024 * 1024;
    // Setting a threshold also stops glibc from adjusting it by itself.
    mallopt(M_MMAP_THRESHOLD, MappedBlockLimit);
    mallopt(M_TRIM_THRESHOLD, 2 * MappedBlockLimit);
    constexpr int ArenaLimit = 2;
    mallopt(M_ARENA_MAX, ArenaLimit);
#endif
}

} // namespace HeapPolicy
