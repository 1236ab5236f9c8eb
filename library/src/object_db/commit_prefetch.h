#pragma once

// Loading the commits that a walk is about to read one by one, ahead of it and in parallel: the commits
// reachable from the starts that have no commit-graph data. Without a commit-graph the walk's first
// in-degree count reads all of them anyway, one object at a time; read on the shared pool they are in the
// store when it asks. Nothing but the store changes, so the walk's output and errors stay its own.

#include <span>

#include "bt.h"

struct ObjectDb;
namespace object_db {
class CommitStore;
}

namespace object_db {

// Follows parents from starts while they are read from their objects, stopping at commits that were
// loaded before, come from a commit-graph, or are listed in the database's shallow file. Failures end a
// line quietly: the walk meets them again and reports them.
void prefetch_commits(const ObjectDb& db, CommitStore& store, std::span<const OidHandle> starts);

} // namespace object_db
