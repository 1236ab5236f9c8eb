#include "Platform/ProcessMemory.h"

#include <malloc.h>

void limitAllocatorArenas() {
    // Enough heaps that the parallel reads of the library seldom wait for each other's allocations.
    constexpr int arenas = 4;
    mallopt(M_ARENA_MAX, arenas);
}

void releaseFreeMemory() {
    // Under the address sanitizer the C library's allocator serves nothing, and its first use from two
    // threads at once (its set-up is not guarded) reads heaps that are not made yet.
#if !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}
