/*
 * Packs commits and their parents into two flat arrays that cross the C interface as one batch.
 * For each commit, walk_parents fills a vector that append copies in behind the commit's handle;
 * release then hands both arrays to the caller, who returns them through bt_commit_batch_free.
 */
#include "ffi/commit_batch.h"

#include <algorithm>

#include "ffi/ffi.h"
#include "object_db/commit_store.h"

namespace ffi {

namespace {

// A reservation beyond this many commits grows as the walk goes: a huge page count must not allocate up
// front what history may never fill.
constexpr uint64_t kMaxReservedCommits = uint64_t(1) << 20;

} // namespace

void walk_parents(const object_db::traverse::TopoWalk& walk, OidHandle commit, std::vector<OidHandle>& out) {
    out.clear();
    if (walk.is_shallow(commit))
        return;
    walk.store->read([&](const object_db::commit_store::CommitData& data) {
        if (const auto parents = object_db::commit_store::is_commit_loaded(data, commit))
            out.assign(parents->begin(), parents->end());
    });
}

void CommitBatchBuilder::reserve(uint64_t commits) {
    // Clamping first also keeps the doubling below from overflowing.
    commits = std::min(commits, kMaxReservedCommits);
    starts_.reserve(commits);
    entries_.reserve(commits * 2);
}

void CommitBatchBuilder::append(OidHandle commit, const std::vector<OidHandle>& parents) {
    // Taken before the commit is added: 7 with parents 5 and 6, then 5 without parents, give
    // entries 7 5 6 5 and starts 0 3.
    starts_.push_back(static_cast<uint32_t>(entries_.size()));
    entries_.push_back(commit);
    entries_.insert(entries_.end(), parents.begin(), parents.end());
}

BtCommitBatch CommitBatchBuilder::release(bool has_more) {
    const BtBuffer entries = buffer_from_vector(entries_);
    const BtBuffer starts = buffer_from_vector(starts_);
    entries_ = {};
    starts_ = {};
    return BtCommitBatch{static_cast<OidHandle*>(entries.ptr),  entries.len, entries.capacity,
                         static_cast<uint32_t*>(starts.ptr),    starts.len,  starts.capacity,
                         static_cast<uint8_t>(has_more ? 1 : 0)};
}

} // namespace ffi

extern "C" void bt_commit_batch_free(BtCommitBatch* batch) {
    if (!batch)
        return;
    // The capacity, not the pointer, tells whether there is memory to free.
    if (batch->entries_capacity != 0)
        std::free(batch->entries);
    if (batch->starts_capacity != 0)
        std::free(batch->starts);
    *batch = BtCommitBatch{};
}
