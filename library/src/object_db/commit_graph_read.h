#pragma once

// Loading the whole commit-graph into the commit store at once, in parallel. A walk that has loaded a good
// share of the graph's commits one by one (each a search of the id table, a row of the graph read at random,
// a store under the write lock) is likely to need most of the rest: they are then read in the graph's own
// order, each row next to the one before, every id interned once and every parent found by its position.

#include <cstdint>

#include "utils.h"

struct ObjectDb;
namespace object_db {
class CommitStore;
}

namespace object_db {

// A walk loads one in this many of the commit-graph's commits one by one before it reads the rest at once.
inline constexpr uint64_t kGraphShareBeforeWholeRead = 8;

// Loads every commit of db's commit-graph that the store lacks, with its generation, committer time and
// parents, as loading each from the graph would. A commit whose row does not read (or names a parent
// outside the graph) is left for the walk to meet and report. Each graph, told apart by the checksums of its
// files, is read whole once in the store's life (again only after a canceled read); nothing happens without
// a commit-graph.
void read_graph_commits(const ObjectDb& db, CommitStore& store, utils::CancelFlag cancel = {});

} // namespace object_db
