#include "object_db/commit_prefetch.h"

#include <tbb/concurrent_unordered_set.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for_each.h>

#include "object_db/commit_graph/mod.h"
#include "object_db/commit_store.h"
#include "object_db/inflater.h"
#include "object_db/mod.h"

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
    std::vector<ObjectId> pending;
    for (const OidHandle start : starts) {
        const bool loaded =
            store.read([&](const commit_store::CommitData& data) { return data.is_loaded(start); });
        if (const std::optional<ObjectId> id = store.oid(start); id && !loaded)
            pending.push_back(*id);
    }
    if (pending.empty())
        return;
    tbb::concurrent_unordered_set<ObjectId> claimed(pending.begin(), pending.end());

    tbb::enumerable_thread_specific<Batch> batches;
    tbb::parallel_for_each(
        pending.begin(), pending.end(), [&](const ObjectId& id, tbb::feeder<ObjectId>& feeder) {
            Batch& batch = batches.local();
            Result<bool> found =
                lookup_commit_into(db, id, batch.inflater, batch.lookup, commit_graph::kNoPosition);
            if (!found || !*found)
                return;
            batch.commits.push_back({id, batch.lookup.generation, batch.lookup.committer_time,
                                     batch.parents.size(),
                                     std::min(batch.lookup.parents.size(), commit_store::kMaxParents)});
            batch.parents.insert(batch.parents.end(), batch.lookup.parents.begin(),
                                 batch.lookup.parents.begin() +
                                     std::ptrdiff_t(batch.commits.back().parent_count));
            const bool expand =
                batch.lookup.generation == commit_store::kNoGeneration && !db.shallow.contains(id);
            if (batch.commits.size() >= kBatchSize)
                flush(store, batch);
            if (!expand)
                return;
            for (const ObjectId& parent : batch.lookup.parents) {
                if (!claimed.insert(parent).second)
                    continue;
                const std::optional<OidHandle> known = store.find(parent);
                if (known &&
                    store.read([&](const commit_store::CommitData& data) { return data.is_loaded(*known); }))
                    continue;
                feeder.add(parent);
            }
        });
    for (Batch& batch : batches)
        flush(store, batch);
}

} // namespace object_db
