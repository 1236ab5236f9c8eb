#pragma once

// Finding the repository that holds a path, and telling a git directory from an ordinary one.
// Only the file system is read: no environment variables, ceiling directories or configuration.

#include <optional>
#include <string>

#include "error.h"

namespace object_db {

// Where a repository lives. Paths are absolute byte strings; work_dir is normalised lexically, the git
// directories are resolved through symbolic links where the file system allows.
struct Discovery {
    std::string work_dir;
    std::string git_dir;                         // the common git directory
    std::optional<std::string> worktree_git_dir; // present for a linked worktree only
};

Result<Discovery> discover_repository(const std::string& path);

bool is_git_directory(const std::string& directory);

// The common directory named by the "commondir" file of a git directory; nothing when there is no
// usable one.
std::optional<std::string> read_commondir(const std::string& git_dir);

// The path resolved through symbolic links, or make_absolute of it when that fails.
Result<std::string> canonicalize_or_absolute(const std::string& path);

// An absolute, lexically normalised form of the path ("." dropped, ".." removing the previous component
// without looking at the file system, repeated slashes collapsed, no trailing slash).
Result<std::string> make_absolute(const std::string& path);

} // namespace object_db
