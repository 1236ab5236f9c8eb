// The paged commit iterator through the C interface. An iterator is never changed by a fetch: each fetch
// works on a copy of the walk's frontier and hands that copy out as the continuation, so that a batch
// fetched by a job that is then thrown away costs nothing but the work.

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "ffi/commit_batch.h"
#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "ffi/open_object_db.h"
#include "object_db/commit_prefetch.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/reflog/reflog.h"
#include "object_db/traverse.h"

namespace {

using object_db::traverse::TopoWalk;
using object_db::traverse::WalkOrder;

// What BtCommitIterator.inner points to. Between calls the walk holds neither the object database nor the
// store: every fetch is given the second and takes the first from it (the store reopens it when the packs
// changed).
struct CommitIteratorState {
    RepoPath paths;
    TopoWalk walk;
};

// A walk reads commits all over the packs and the commit-graph, and reading every commit of a long history
// maps most of their pages: each call gives their memory back when it ends, however it ends.
using object_db::ReleaseMappedPagesOnExit;

int64_t now_in_milliseconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return milliseconds > 0 ? static_cast<int64_t>(milliseconds) : 0;
}

uint64_t saturating_product(uint64_t left, uint64_t right) {
    uint64_t product = 0;
    return __builtin_mul_overflow(left, right, &product) ? UINT64_MAX : product;
}

Result<void> create(const BtRepoPath* repo, const BtOid* tips, uint64_t tips_len, bool include_reflogs,
                    bool date_order, const BtCommitStore* store, const BtCancellationToken* cancel,
                    BtCommitIterator* out) {
    if (!repo || !out || (tips_len != 0 && !tips))
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(std::shared_ptr<object_db::CommitStore> shared, ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<const ObjectDb> db, ffi::kept_object_db_at(paths, *shared));
    const ReleaseMappedPagesOnExit release{db};
    const utils::CancelFlag canceled = ffi::cancel_flag_from_bt(cancel);

    std::vector<ObjectId> tip_ids;
    tip_ids.reserve(tips_len);
    for (uint64_t index = 0; index < tips_len; ++index)
        tip_ids.push_back(ObjectId::from_bt(tips[index]));
    std::vector<OidHandle> starts;
    shared->intern_all(tip_ids, starts);

    if (include_reflogs) {
        Inflater inflater;
        BT_ASSIGN_OR_RETURN(
            const std::vector<ObjectId> reflog_ids,
            add_context(object_db::refs_db::reflog::collect_reflog_commits(paths, *db, inflater),
                        [&] { return fmt::format("read reflogs in '{}'", paths.git_dir); }));
        std::vector<OidHandle> reflog_handles;
        shared->intern_all(reflog_ids, reflog_handles);
        // Reads the reflog commits on the pool first, so that sorting out the ones that are no commits
        // costs a store look-up each.
        object_db::prefetch_commits(*db, *shared, reflog_handles, canceled);
        for (const OidHandle handle : reflog_handles) {
            BT_TRY(canceled.check());
            BT_ASSIGN_OR_RETURN(const std::optional<int64_t> time,
                                object_db::load_commits_by_handle(*db, handle, inflater, *shared));
            if (time)
                starts.push_back(handle);
        }
    }

    auto state = std::make_unique<CommitIteratorState>();
    state->paths = std::move(paths);
    BT_ASSIGN_OR_RETURN(state->walk,
                        add_context(object_db::traverse::init_topo_walk(
                                        db, shared, date_order ? WalkOrder::DateOrder : WalkOrder::GraphOrder,
                                        starts, canceled),
                                    ffi::iter_commits_context(state->paths)));
    state->walk.db.reset();
    state->walk.store.reset();
    state->walk.cancel = {};
    *out = BtCommitIterator{state.release(), now_in_milliseconds(), 0, 1};
    return {};
}

Result<void> fetch(const BtCommitIterator* iterator, uint64_t page_size, uint64_t min_pages,
                   const OidHandle* wanted, uint64_t wanted_len, const BtCommitStore* store,
                   const BtCancellationToken* cancel, BtCommitBatch* batch, BtCommitIterator* next) {
    if (!iterator || !batch || !next || (wanted_len != 0 && !wanted))
        return std::unexpected(Error("null argument"));
    if (!iterator->inner)
        return std::unexpected(Error("fetch from an iterator that holds nothing"));
    BT_ASSIGN_OR_RETURN(std::shared_ptr<object_db::CommitStore> shared, ffi::commit_store_from_bt(store));
    auto state =
        std::make_unique<CommitIteratorState>(*static_cast<const CommitIteratorState*>(iterator->inner));

    std::vector<OidHandle> remaining(wanted, wanted + wanted_len);
    std::sort(remaining.begin(), remaining.end());
    remaining.erase(std::unique(remaining.begin(), remaining.end()), remaining.end());

    TopoWalk& walk = state->walk;
    BT_ASSIGN_OR_RETURN(walk.db, ffi::kept_object_db_at(state->paths, *shared));
    const ReleaseMappedPagesOnExit release{walk.db};
    walk.store = shared;
    const utils::CancelFlag canceled = ffi::cancel_flag_from_bt(cancel);
    walk.cancel = canceled;

    const uint64_t least = saturating_product(page_size, min_pages);
    ffi::CommitBatchBuilder builder;
    builder.reserve(least);
    std::vector<OidHandle> parents;
    uint64_t produced = 0;
    uint64_t found_at = 0;
    bool exhausted = false;
    for (;;) {
        BT_ASSIGN_OR_RETURN(const std::optional<OidHandle> commit, object_db::traverse::next_commit(walk));
        if (!commit) {
            exhausted = true;
            break;
        }
        BT_TRY(canceled.check());
        ffi::walk_parents(walk, *commit, parents);
        builder.append(*commit, parents);
        ++produced;
        if (!remaining.empty()) {
            const auto match = std::find(remaining.begin(), remaining.end(), *commit);
            if (match != remaining.end()) {
                *match = remaining.back();
                remaining.pop_back();
                if (remaining.empty())
                    found_at = produced;
            }
        }
        if (remaining.empty() && page_size != 0 && produced >= least && produced % page_size == 0 &&
            produced - found_at > page_size / 2)
            break;
    }

    walk.db.reset();
    walk.store.reset();
    walk.cancel = {};
    const uint8_t has_more = exhausted ? 0 : 1;
    *batch = builder.release(!exhausted);
    *next =
        BtCommitIterator{state.release(), iterator->timestamp, iterator->iterated_count + produced, has_more};
    return {};
}

} // namespace

extern "C" BtResult bt_commit_iterator_new(const BtRepoPath* repo, const BtOid* tips, uint64_t tips_len,
                                           uint8_t include_reflogs, uint8_t date_order,
                                           const BtCommitStore* store, const BtCancellationToken* cancel,
                                           BtCommitIterator* out) {
    return ffi::run_entry([&] {
        return create(repo, tips, tips_len, include_reflogs != 0, date_order != 0, store, cancel, out);
    });
}

extern "C" BtResult bt_commit_iterator_fetch(const BtCommitIterator* iterator, uint64_t page_size,
                                             uint64_t min_pages, const OidHandle* wanted, uint64_t wanted_len,
                                             const BtCommitStore* store, const BtCancellationToken* cancel,
                                             BtCommitBatch* batch, BtCommitIterator* next) {
    return ffi::run_entry([&] {
        return fetch(iterator, page_size, min_pages, wanted, wanted_len, store, cancel, batch, next);
    });
}

extern "C" void bt_commit_iterator_free(BtCommitIterator* iterator) {
    if (!iterator || !iterator->inner)
        return;
    delete static_cast<CommitIteratorState*>(iterator->inner);
    iterator->inner = nullptr;
}
