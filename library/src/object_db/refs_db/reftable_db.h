#pragma once

// Looking single references up in a repository's reftable stacks and following symbolic references. A
// linked worktree keeps its HEAD, pseudo references and per-worktree names in a stack of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/refs_db/reftable.h"

namespace object_db::refs_db::reftable {

// The reftable view of one repository for one operation. Each stack is loaded on first use and kept.
class ReftableDb {
public:
    // Nothing is loaded yet; never fails.
    ReftableDb(std::string worktree_git_dir, std::string common_git_dir);

    bool separate() const { return separate_; }

    // Whether the worktree's own stack holds the name.
    bool in_worktree_stack(std::string_view name) const;

    // The stack that holds the name, loading it on first use. A failed load leaves it unloaded.
    Result<const ReftableStack*> stack_for(std::string_view name);

private:
    std::string worktree_git_dir_;
    std::string common_git_dir_;
    bool separate_ = false;
    std::optional<ReftableStack> worktree_stack_;
    std::optional<ReftableStack> common_stack_;
};

// The target of a name: nothing when no table holds it or the newest holding it deletes it.
Result<std::optional<RefTarget>> lookup_ref(ReftableDb& db, std::string_view name);

// The id a name resolves to through at most depth lookups; nothing when it is missing or the chain is longer.
Result<std::optional<ObjectId>> resolve_ref(ReftableDb& db, std::string_view name, int depth);

// Binary search over the restart points of a block: where a scan for name begins.
Result<uint64_t> seek_restart(const ReftableFile& file, const ReftableBlock& block, std::string_view name);

// Linear search over the blocks of one section from start: the block that may hold name, or nothing.
Result<std::optional<uint64_t>> find_block(const ReftableFile& file, uint64_t start, ReftableBlockKind kind,
                                           std::string_view name);

} // namespace object_db::refs_db::reftable
