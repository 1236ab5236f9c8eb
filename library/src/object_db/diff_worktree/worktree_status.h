#pragma once

// The worktree half of status: one walk of the working tree, every index entry compared with its file in
// parallel, submodules judged, and the files the index does not track classified as untracked or ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "object_db/diff_worktree/compare.h"
#include "object_db/diff_worktree/types.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "object_db/pathspec.h"
#include "object_db/status.h"
#include "object_db/tree.h"
#include "object_db/worktree_walk.h"
#include "utils.h"

namespace object_db::diff_worktree {

struct IndexDiff {
    std::vector<FileChange> changes;
    std::vector<SubmoduleState> submodules;
    // One byte per walk record, set for the records of tracked paths.
    std::vector<uint8_t> tracked;
    bool unsupported = false;
};

Result<IndexDiff> diff_index_to_worktree(const Repository& repo, const index::Index& index,
                                         const WalkRecords* walk, const status::StatusOptions& options,
                                         const utils::CancelFlag& cancel,
                                         const pathspec::Pathspec* path_filter, bool no_walk);

// The working tree of paths walked as status walks it: ignored directories left out unless mode asks for
// ignored files, and only what path_filter selects. index is the one the walk consults, at hand or still
// being read. top, when given, is the working tree's top folder (paths.work_dir) listed ahead.
Result<worktree_walk::WalkList> walk_for_status(const RepoPath& paths, worktree_walk::WalkIndex index,
                                                const status::StatusOptions& options,
                                                const pathspec::Pathspec* path_filter,
                                                status::UntrackedMode mode, const utils::CancelFlag& cancel,
                                                worktree_walk::ListingAhead* top = nullptr);

// walked, when given, is the walk_for_status of the same arguments, begun before index was read; without it
// the working tree is walked here (unless mode is none).
Result<WorktreeStatus> worktree_status(const Repository& repo, const index::Index& index,
                                       const status::StatusOptions& options,
                                       const pathspec::Pathspec* path_filter, status::UntrackedMode mode,
                                       const utils::CancelFlag& cancel,
                                       Result<worktree_walk::WalkList>* walked = nullptr);

Result<WorktreeStatus> worktree_status_without_untracked(const Repository& repo, const index::Index& index,
                                                         const status::StatusOptions& options,
                                                         const utils::CancelFlag& cancel);

// Whether head's tree (nothing for an unborn HEAD) differs from the index at all.
Result<bool> has_staged_changes(const Repository& repo, const index::Index& index,
                                const std::optional<ObjectId>& head, const utils::CancelFlag& cancel);

// The positions of the entries at or below the given paths, each once, in index order.
std::vector<size_t> select_entries_for_paths(const index::Index& index,
                                             const std::vector<std::string>& paths);

// The comparison context of one run over a repository's options and index.
struct CompareSetup {
    attributes::AttributeCache attributes;
    CompareContext context;
};
std::unique_ptr<CompareSetup> make_compare_setup(const Repository& repo, const index::Index& index,
                                                 const status::StatusOptions& options);

} // namespace object_db::diff_worktree
