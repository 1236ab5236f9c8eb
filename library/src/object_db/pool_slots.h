#pragma once

// Per-thread state for work on the shared thread pool: one slot per pool thread, each behind its own
// mutex, chosen by the index of the pool thread that runs a task (slot 0 outside the pool). Readers of
// objects keep their inflater in such a slot, so that threads never contend for one and no task makes
// its own.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <tbb/task_arena.h>

#include "object_db/inflater.h"

namespace object_db {

template <typename T> class PoolSlots {
public:
    struct Slot {
        std::mutex mutex;
        T value{};
    };

    // One slot per thread of the pool the caller runs in.
    PoolSlots()
        : PoolSlots(static_cast<size_t>(tbb::this_task_arena::max_concurrency())) {}
    explicit PoolSlots(size_t count) {
        slots_.resize(count == 0 ? 1 : count);
        for (auto& slot : slots_)
            slot = std::make_unique<Slot>();
    }

    // The slot of the running pool thread. An index beyond the slots (a larger pool than at creation)
    // shares a slot; its mutex keeps that correct.
    Slot& current() {
        const int index = tbb::this_task_arena::current_thread_index();
        const size_t slot = index < 0 ? 0 : static_cast<size_t>(index) % slots_.size();
        return *slots_[slot];
    }

    size_t size() const { return slots_.size(); }
    Slot& at(size_t slot) { return *slots_[slot]; }

private:
    std::vector<std::unique_ptr<Slot>> slots_;
};

// The object-reading state of each pool thread.
using ReaderSlots = PoolSlots<Inflater>;

} // namespace object_db
