#include "Platform/ProcessMemory.h"

#include <malloc.h>

void limitAllocatorArenas() {
    // Enough heaps that the parallel reads of the library seldom wait for each other's allocations.
    constexpr int arenas = 4;
    mallopt(M_ARENA_MAX, arenas);
}

void releaseFreeMemory() {
    malloc_trim(0);
}
