#pragma once

// Loading the commits that a walk is about to read one by one, ahead of it and in parallel: the commits
// reachable from the starts that have no commit-graph data. Without a commit-graph the walk's first
// in-degree count reads all of them anyway, one object at a time; read on the shared pool they are in the
// store when it asks. Nothing but the store changes, so the walk's output and errors stay its own.
//
// Following parents is a chain of reads, one after the other on a long straight history. Once a call has
// read many commits that way (without a commit-graph, in packs of a million objects or more, none), it
// reads the rest from the packs instead: the commit entries of every pack, in parallel, each pack once for
// the store's life.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bt.h"
#include "utils.h"

struct ObjectDb;
namespace object_db {
class CommitStore;
}

namespace object_db {

// How many commits a call reads from their objects by following parents before it reads the packs whole.
inline constexpr size_t kCommitsBeforePackRead = 1000;
// Without a commit-graph, packs of this many objects in all are read whole at once, after the starts:
// following parents in an index of millions costs a page fault or more a commit (some 40 ms for 1,000
// commits in the synthetic history of 1,000,000), and reading the packs lists their commits anyway.
inline constexpr uint64_t kObjectsForPackReadFirst = 1000000;

// kCommitsBeforePackRead, or none for a database without a commit-graph whose packs hold at least
// kObjectsForPackReadFirst objects.
size_t follows_before_pack_read(const ObjectDb& db);

// Follows parents from starts while they are read from their objects, stopping at commits that were
// loaded before (a start loaded before is followed all the same), come from a commit-graph, or are listed
// in the database's shallow file. Failures end a
// line quietly, and so does cancel: the walk meets them again and reports them.
void prefetch_commits(const ObjectDb& db, CommitStore& store, std::span<const OidHandle> starts,
                      utils::CancelFlag cancel = {});

// Loads every commit that a pack of db holds and the store lacks, except commits of the commit-graph
// (which give their generations when the walk reads them) and entries whose base is found by id. Packs
// the store has read before are skipped. Damaged entries are left for the walk to meet. A pack is read from
// its start a stretch at a time, up to the first stretch that holds no commit (git writes a pack's commits
// before its trees and blobs), and the memory of the pages read is given back as it goes.
void read_packed_commits(const ObjectDb& db, CommitStore& store, utils::CancelFlag cancel = {});

// The pack read lists a window's entries from the index, in the order of their ids, as offsets from the
// window's start below 2^kSortedOffsetBits, and sorts them with this: two counting passes over the millions
// of a large pack's window, where a comparison sort on the pool spent a fifth of a second of processor time.
inline constexpr unsigned kSortedOffsetBits = 28;
void sort_window_offsets(std::vector<uint32_t>& offsets);

} // namespace object_db
