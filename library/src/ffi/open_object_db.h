#pragma once

// Opening the object database of one call, or taking the one a commit store keeps open, with the context the
// C entries report a failure under.

#include <memory>
#include <string>

#include "error.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"

namespace ffi {

// The object database of paths, failing under "open object db at '<git_dir>'".
Result<ObjectDb> open_object_db_at(const RepoPath& paths);

// The object database of paths that store keeps open across calls, failing as open_object_db_at does.
Result<std::shared_ptr<const ObjectDb>> kept_object_db_at(const RepoPath& paths,
                                                          object_db::CommitStore& store);

// "iter commits in '<git_dir>'", the context of a walk that cannot start.
std::string iter_commits_context(const RepoPath& paths);

} // namespace ffi
