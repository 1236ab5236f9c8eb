#pragma once

// The per-call object database and the repository paths that every entry point works on.

#include <optional>
#include <string>

// The owned form of BtRepoPath. All three are valid UTF-8.
struct RepoPath {
    std::string work_dir;
    std::string git_dir;                         // the common git directory
    std::optional<std::string> worktree_git_dir; // the private git directory of a linked worktree
};
