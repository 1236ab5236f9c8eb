#pragma once

// The private git directories of a repository's linked worktrees.

#include <string>
#include <vector>

#include "error.h"

namespace object_db {

// <common git directory>/worktrees/<entry> for every entry that is a directory (symbolic links followed),
// in listing order; empty when there is no worktrees directory.
Result<std::vector<std::string>> list_worktree_dirs(const std::string& common_git_dir);

} // namespace object_db
