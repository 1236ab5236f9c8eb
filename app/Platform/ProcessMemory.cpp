#include "Platform/ProcessMemory.h"

#include <algorithm>
#include <thread>

#include <malloc.h>

void setUpAllocator() {
    // Enough heaps that the parallel reads of the library seldom wait for each other's allocations: the
    // pool runs a thread on every core, and a first load's status and history walk share it. One heap for
    // every two cores, four at the least and eight at the most: with four for fifteen cores, the tree
    // comparison of a large status spent most of its time waiting for a heap, and the heaps freed after
    // a load are given back whole (releaseFreeMemory), so the idle window stays as small.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    mallopt(M_ARENA_MAX, std::clamp((cores + 1) / 2, 4, 8));
    // Setting either threshold stops the allocator from moving both. Blocks below 32 MiB (the most it
    // would move the first to) come from the heaps, as they would once the first large list was freed,
    // so that large lists built and dropped again and again do not map fresh pages each time.
    constexpr int ownMappingFrom = 32 << 20;
    constexpr int keptFreeEnd = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
    mallopt(M_TRIM_THRESHOLD, keptFreeEnd);
}

void releaseFreeMemory() {
    // Under the address sanitizer the C library's allocator serves nothing, and its first use from two
    // threads at once (its set-up is not guarded) reads heaps that are not made yet.
#if !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}
