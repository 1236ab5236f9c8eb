#pragma once

// The commits that reflog entries point to, as extra starting points of the commit walk: the HEAD logs of
// every worktree and the logs of references that still exist, from either reference backend.

#include <vector>

#include "error.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "oid.h"

namespace object_db::refs_db::reflog {

// The new ids of those entries, each once, without the all-zero id; in no particular order. The object
// database serves the reference listing that decides which logs belong to existing references.
Result<std::vector<ObjectId>> collect_reflog_commits(const RepoPath& paths, const ObjectDb& db,
                                                     Inflater& inflater);

} // namespace object_db::refs_db::reflog
