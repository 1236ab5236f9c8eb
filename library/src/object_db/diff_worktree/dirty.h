#pragma once

// The dirty check: does a repository have uncommitted changes to tracked content? It answers as conflicts,
// staged changes, changed tracked files and changed submodules would, looked at in that order, and stops
// at the first difference; but staged changes and the tracked files are looked at side by side, the
// tracked files from the moment the index reader hands their entries on, and the submodules only when
// neither decided. The working tree is never walked; untracked and ignored files never count.

#include <atomic>
#include <cstdint>
#include <string>

#include "error.h"
#include "object_db/diff_worktree/compare.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "utils.h"

namespace object_db::diff_worktree {

struct DirtySearchJob {
    utils::CancelFlag cancel;
    const index::Index* index = nullptr;
    std::string work_dir_prefix; // ending in "/"
    const CompareContext* context = nullptr;
    // Set by an entry the library cannot compare; the search goes on.
    std::atomic<bool>* unsupported = nullptr;
    // Set once the answer is known from elsewhere (staged changes): the search stops, its answer unused.
    const std::atomic<bool>* answered = nullptr;
};

// Whether any entry's file differs from the index; submodules, conflict stages, skip-worktree and
// assume-valid entries are left out.
Result<bool> find_dirty_entry(const index::Index& index, const DirtySearchJob& job);

// The whole check; cancel is looked at in every phase but the conflict scan.
Result<bool> is_repository_dirty(const RepoPath& repo, const utils::CancelFlag& cancel);

} // namespace object_db::diff_worktree
