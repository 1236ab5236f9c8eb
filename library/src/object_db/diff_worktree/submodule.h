#pragma once

// The status of one checked-out submodule, judged by opening it as a repository of its own and running the
// status machinery inside it (recursively for nested submodules), and the early-exit search of the dirty
// check over a repository's submodules.

#include <atomic>
#include <string>
#include <vector>

#include "error.h"
#include "object_db/diff_worktree/compare.h"
#include "object_db/index/index.h"
#include "object_db/status.h"
#include "utils.h"

namespace object_db::diff_worktree {

Result<SubmoduleStatus> submodule_status(const SubmoduleCheck& check, const utils::CancelFlag& cancel);

// The error or any error of its chain is an UnsupportedError.
bool chain_has_unsupported(const Error& error);

struct SubmoduleSearchJob {
    utils::CancelFlag cancel;
    const index::Index* index = nullptr;
    const status::StatusOptions* options = nullptr;
    status::SubmoduleIgnoreMode default_ignore = status::SubmoduleIgnoreMode::Untracked;
    std::string work_dir_prefix; // ending in "/"
};

// Whether any of the gitlink entries is a changed submodule; stops at the first one.
Result<bool> find_dirty_submodule(const std::vector<const index::IndexEntry*>& entries,
                                  const SubmoduleSearchJob& job);

} // namespace object_db::diff_worktree
