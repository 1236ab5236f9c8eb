#include "object_db/commit_prefetch.h"

#include <tbb/concurrent_unordered_set.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for_each.h>

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_store.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"

namespace object_db {

namespace {

// Commits read by one pool thread and not stored yet. They go into the store in batches, so that the
// threads do not queue on the store's locks for every commit.
struct Batch {
    struct Commit {
        ObjectId id;
        uint64_t generation;
        int64_t committer_time;
        size_t first_parent;
        size_t parent_count;
    };
    Inflater inflater;
    CommitLookup lookup;
    std::vector<Commit> commits;
    std::vector<ObjectId> parents;
};

constexpr size_t kBatchSize = 256;

void flush(CommitStore& store, Batch& batch) {
    if (batch.commits.empty())
        return;
    std::vector<ObjectId> ids;
    ids.reserve(batch.commits.size() + batch.parents.size());
    for (const Batch::Commit& commit : batch.commits)
        ids.push_back(commit.id);
    ids.insert(ids.end(), batch.parents.begin(), batch.parents.end());
    std::vector<OidHandle> handles;
    handles.reserve(ids.size());
    store.intern_all(ids, handles);
    const std::span<const OidHandle> parent_handles =
        std::span<const OidHandle>(handles).subspan(batch.commits.size());
    store.write([&](commit_store::CommitData& data) {
        for (size_t i = 0; i < batch.commits.size(); ++i) {
            const Batch::Commit& commit = batch.commits[i];
            commit_store::set_commit_data(data, handles[i], commit.generation, commit.committer_time,
                                          parent_handles.subspan(commit.first_parent, commit.parent_count));
        }
    });
    batch.commits.clear();
    batch.parents.clear();
}

} // namespace

void prefetch_commits(const ObjectDb& db, CommitStore& store, std::span<const OidHandle> starts) {
    tbb::concurrent_unordered_set<ObjectId> claimed;
    // Whether a commit is to be read: not claimed by another line, and not in the store already.
    const auto claim = [&](const ObjectId& id) {
        if (!claimed.insert(id).second)
            return false;
        const std::optional<OidHandle> known = store.find(id);
        return !known ||
               !store.read([&](const commit_store::CommitData& data) { return data.is_loaded(*known); });
    };
    // Reads one commit into the batch; answers whether its parents are to be followed.
    const auto read = [&](const ObjectId& id, Batch& batch) {
        Result<bool> found =
            lookup_commit_into(db, id, batch.inflater, batch.lookup, commit_graph::kNoPosition);
        if (!found || !*found)
            return false;
        const size_t count = std::min(batch.lookup.parents.size(), commit_store::kMaxParents);
        batch.commits.push_back(
            {id, batch.lookup.generation, batch.lookup.committer_time, batch.parents.size(), count});
        batch.parents.insert(batch.parents.end(), batch.lookup.parents.begin(),
                             batch.lookup.parents.begin() + std::ptrdiff_t(count));
        if (batch.commits.size() >= kBatchSize)
            flush(store, batch);
        return batch.lookup.generation == commit_store::kNoGeneration && !db.shallow.contains(id);
    };

    // The starts on this thread: with a commit-graph they are usually all there is to read.
    std::vector<ObjectId> pending;
    {
        Batch batch;
        for (const OidHandle start : starts) {
            const std::optional<ObjectId> id = store.oid(start);
            if (!id || !claim(*id) || !read(*id, batch))
                continue;
            for (const ObjectId& parent : batch.lookup.parents)
                if (claim(parent))
                    pending.push_back(parent);
        }
        flush(store, batch);
    }
    if (pending.empty())
        return;
    tbb::enumerable_thread_specific<Batch> batches;
    tbb::parallel_for_each(pending.begin(), pending.end(),
                           [&](const ObjectId& id, tbb::feeder<ObjectId>& feeder) {
                               Batch& batch = batches.local();
                               if (!read(id, batch))
                                   return;
                               for (const ObjectId& parent : batch.lookup.parents)
                                   if (claim(parent))
                                       feeder.add(parent);
                           });
    for (Batch& batch : batches)
        flush(store, batch);
}

} // namespace object_db
