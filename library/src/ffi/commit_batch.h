#pragma once

// The commit batch that the iterator and the walks hand out: each commit's handle followed by its parents,
// with the start of each commit.

#include <cstdint>
#include <vector>

#include "bt.h"
#include "object_db/traverse.h"

namespace ffi {

// The parents of a commit that the walk has just returned, as the walk sees them: a shallow commit has
// none. Read under the store's read lock.
void walk_parents(const object_db::traverse::TopoWalk& walk, OidHandle commit, std::vector<OidHandle>& out);

class CommitBatchBuilder {
public:
    void reserve(uint64_t commits);
    void append(OidHandle commit, const std::vector<OidHandle>& parents);
    uint64_t commit_count() const { return starts_.size(); }

    // Hands the arrays out; the builder is left empty.
    BtCommitBatch release(bool has_more);

private:
    std::vector<OidHandle> entries_;
    std::vector<uint32_t> starts_;
};

} // namespace ffi
