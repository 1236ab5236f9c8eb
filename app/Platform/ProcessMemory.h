#pragma once

// The process's heap as the C library's allocator keeps it. Reading a long history or the status of many
// files on several threads at once frees most of what it allocated, but the allocator keeps freed memory in
// the heap of each thread that used it, and keeps a heap per thread: without these the process stays as
// large as at the height of its busiest work.

// Caps the number of heaps the allocator keeps for the threads, so that memory one thread freed serves the
// others. Call once, before any thread but the main one starts.
void limitAllocatorArenas();

// Gives the free memory of every heap back to the system. Call when a long piece of work has ended; it
// takes a few milliseconds on a large heap.
void releaseFreeMemory();
