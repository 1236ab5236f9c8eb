#pragma once

// What the worktree half of status hands back, and the repository it runs on.

#include <string>
#include <vector>

#include "object_db/object_db.h"
#include "object_db/tree.h"

namespace object_db::diff_worktree {

// A submodule whose check found untracked or modified content.
struct SubmoduleState {
    std::string path;
    bool untracked_content = false;
    bool modified_content = false;
    bool operator==(const SubmoduleState&) const = default;
};

struct WorktreeStatus {
    std::vector<FileChange> changes;        // index against working tree, in index order
    std::vector<std::string> untracked;     // sorted; "dir/" names an untracked nested repository
    std::vector<std::string> ignored;       // sorted; only with untracked_and_ignored
    std::vector<SubmoduleState> submodules; // in index order
    bool unsupported = false;               // some entry could not be compared by the library
};

// The repository a status runs on: its paths and its object database.
struct Repository {
    const RepoPath& paths;
    const ObjectDb& db;
};

} // namespace object_db::diff_worktree
