#pragma once

// Opening the object database of one call, with the context the C entries report a failure under.

#include <string>

#include "error.h"
#include "object_db/object_db.h"

namespace ffi {

// The object database of paths, failing under "open object db at '<git_dir>'".
Result<ObjectDb> open_object_db_at(const RepoPath& paths);

// "iter commits in '<git_dir>'", the context of a walk that cannot start.
std::string iter_commits_context(const RepoPath& paths);

} // namespace ffi
