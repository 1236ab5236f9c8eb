/*
 * Copies the whole commit-graph into the commit store in two parallel passes over its global
 * positions. The first pass turns each position's id into a store handle; the second reads the
 * rows and finds each parent's handle by position. They share one table of handles: the first pass
 * writes each slot from one range only, and the second starts after the first has returned, so
 * neither needs a lock for it. Failures are not reported: a graph that does not open or a row that
 * does not read is passed over.
 */
#include "object_db/commit_graph_read.h"

#include <algorithm>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"

namespace object_db {

namespace {

// Positions are read in ranges of this many: each range's commits go into the store under one write lock.
constexpr uint64_t kRangeCommits = 4096;

// One commit of a range, its parents a run of the range's list.
struct ReadCommit {
    OidHandle handle;
    uint64_t generation;
    int64_t committer_time;
    // An index rather than a pointer, since the range's list may move as it grows.
    uint32_t first_parent;
    uint32_t parent_count;
};

} // namespace

void read_graph_commits(const ObjectDb& db, CommitStore& store, utils::CancelFlag cancel) {
    const Result<const commit_graph::CommitGraph*> opened = commit_graph_of(db);
    if (!opened || (*opened)->empty())
        return;
    const commit_graph::CommitGraph& graph = **opened;
    std::string name = "commit-graph";
    // Every layer's checksum goes into the name, so a chain that gains a layer counts as another
    // graph.
    for (const commit_graph::CommitGraphFile& file : graph.files)
        name.append(" ").append(file.checksum.to_hex());
    // The name is noted before anything is read, which is why a canceled read has to take it back
    // at the end.
    if (!store.note_pack_read(name))
        return;
    const uint64_t count = graph.commit_count();

    // Every position's handle first, so that a parent is found by its position, not by its id.
    constexpr OidHandle kNoHandle = ~OidHandle(0);
    std::vector<OidHandle> handles(count, kNoHandle);
    tbb::parallel_for(tbb::blocked_range<uint64_t>(0, count, kRangeCommits),
                      [&](const tbb::blocked_range<uint64_t>& range) {
                          if (cancel.is_canceled())
                              return;
                          std::vector<ObjectId> ids;
                          // Kept in step with ids: if position 1 of 0 to 2 does not read,
                          // positions is {0, 2} and the second handle goes to slot 2.
                          std::vector<uint64_t> positions;
                          ids.reserve(range.size());
                          positions.reserve(range.size());
                          for (uint64_t position = range.begin(); position < range.end(); ++position)
                              if (const Result<ObjectId> id = commit_graph::oid_at(graph, position)) {
                                  ids.push_back(*id);
                                  positions.push_back(position);
                              }
                          std::vector<OidHandle> interned;
                          interned.reserve(ids.size());
                          store.intern_all(ids, interned);
                          for (size_t i = 0; i < positions.size(); ++i)
                              handles[positions[i]] = interned[i];
                      });

    tbb::parallel_for(
        tbb::blocked_range<uint64_t>(0, count, kRangeCommits),
        [&](const tbb::blocked_range<uint64_t>& range) {
            if (cancel.is_canceled())
                return;
            commit_graph::GraphCommit commit;
            std::vector<ReadCommit> commits;
            std::vector<OidHandle> parents;
            commits.reserve(range.size());
            for (uint64_t position = range.begin(); position < range.end(); ++position) {
                if (handles[position] == kNoHandle ||
                    !commit_graph::read_commit_at(graph, position, commit, commit_graph::ParentIds::Skip))
                    continue;
                // The bound is tested first, as it guards the index into handles. A commit with an
                // unknown parent is left out whole, since once stored with fewer parents it would
                // count as loaded. A root commit passes with an empty run.
                const bool known = std::all_of(
                    commit.parent_positions.begin(), commit.parent_positions.end(),
                    [&](uint64_t parent) { return parent < count && handles[parent] != kNoHandle; });
                if (!known)
                    continue;
                // Must precede the appending of the parents: after commits with two parents and
                // one, the next run starts at 3.
                commits.push_back({handles[position], commit.generation, commit.committer_time,
                                   static_cast<uint32_t>(parents.size()),
                                   static_cast<uint32_t>(commit.parent_positions.size())});
                for (const uint64_t parent : commit.parent_positions)
                    parents.push_back(handles[parent]);
            }
            // Commits that the store holds already keep what they have.
            store.write([&](commit_store::CommitData& data) {
                for (const ReadCommit& read : commits)
                    if (!data.is_loaded(read.handle))
                        commit_store::set_commit_data(data, read.handle, read.generation, read.committer_time,
                                                      std::span<const OidHandle>(parents).subspan(
                                                          read.first_parent, read.parent_count));
            });
        });
    // Ranges may have been skipped in either pass. What was stored stays, and a later read passes
    // over it.
    if (cancel.is_canceled())
        store.forget_pack_read(name);
}

} // namespace object_db
