#pragma once

// The process's heap as the C library's allocator keeps it. Reading a long history or the status of many
// files on several threads at once frees most of what it allocated, but the allocator keeps freed memory in
// the heap of each thread that used it, and keeps a heap per thread: without these the process stays as
// large as at the height of its busiest work.

// Sets the allocator up before any thread but the main one starts (call once):
// - caps the number of heaps it keeps for the threads, so that memory one thread freed serves the others;
// - fixes the size from which a block gets a mapping of its own at the largest the allocator would move
//   it to by itself, and gives the free end of any heap above 1 MiB back as soon as it is freed. Left to
//   itself, the allocator raises the second with the first each time a large block is freed (up to 64 MiB
//   after one 32 MiB list), and the free end of a thread's heap is given back only above it: a trim
//   leaves it alone, so every thread's heap stayed as large as at the height of its busiest work.
void setUpAllocator();

// Gives the free memory of every heap back to the system. Call when a long piece of work has ended; it
// takes a few milliseconds on a large heap.
void releaseFreeMemory();
