// The bounded walks of the C interface (the commits a merge brought in, the commits between two tips, the
// tip a commit belongs to) and the committer times of a list of commits.

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ffi/commit_batch.h"
#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "ffi/open_object_db.h"
#include "object_db/commit_store.h"
#include "object_db/traverse.h"

namespace {

using object_db::traverse::TopoWalk;
using object_db::traverse::WalkOrder;

// What a walk needs for its whole run. The handles stand in the order of the ids passed in, so
// walk_range can take handles[0] as its left tip and handles[1] as its right one.
struct WalkStart {
    std::shared_ptr<object_db::CommitStore> store;
    std::vector<OidHandle> handles;
    TopoWalk walk;
};

// The common start of the walks: the repository, the store, the start ids as handles and a walk from them.
Result<WalkStart> start_walk(const BtRepoPath* repo, const BtCommitStore* store,
                             const std::vector<BtOid>& ids, WalkOrder order) {
    // Only the repository is checked here, because it is dereferenced next; commit_store_from_bt
    // refuses a null store itself.
    if (!repo)
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    WalkStart start;
    BT_ASSIGN_OR_RETURN(start.store, ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(std::shared_ptr<const ObjectDb> db, ffi::kept_object_db_at(paths, *start.store));
    std::vector<ObjectId> starts;
    starts.reserve(ids.size());
    for (const BtOid& id : ids)
        starts.push_back(ObjectId::from_bt(id));
    // The walk yields handles, not ids, so the starts are interned in the same store; that makes
    // them comparable with what next_commit returns.
    start.store->intern_all(starts, start.handles);
    BT_ASSIGN_OR_RETURN(start.walk, add_context(object_db::traverse::init_topo_walk(
                                                    std::move(db), start.store, order, start.handles),
                                                ffi::iter_commits_context(paths)));
    return start;
}

// Walks in date order, adding every commit with its parents to the batch, until the commit that the
// sides A and B both reach. A commit on neither side goes through on_neither.
template <typename OnNeither>
Result<BtCommitBatch> walk_two_sides(WalkStart& start, std::unordered_set<OidHandle> side_a,
                                     std::unordered_set<OidHandle> side_b, OnNeither&& on_neither) {
    ffi::CommitBatchBuilder builder;
    std::vector<OidHandle> parents;
    for (;;) {
        BT_ASSIGN_OR_RETURN(const std::optional<OidHandle> commit,
                            object_db::traverse::next_commit(start.walk));
        // Sides that never meet, such as two unrelated histories, end here when the walk runs out
        // of commits.
        if (!commit)
            break;
        ffi::walk_parents(start.walk, *commit, parents);
        // The commit is added before the sides are looked at, so the commit where they meet is the
        // last one in the batch.
        builder.append(*commit, parents);
        // Both erases have to run, so they are not joined in one condition: only a commit found in
        // both sets ends the walk. A walked commit leaves its set and its parents take its place,
        // so each set holds the commits that its side has reached and the walk has still to
        // deliver.
        const bool in_a = side_a.erase(*commit) != 0;
        const bool in_b = side_b.erase(*commit) != 0;
        if (in_a && in_b)
            break;
        if (in_a)
            side_a.insert(parents.begin(), parents.end());
        else if (in_b)
            side_b.insert(parents.begin(), parents.end());
        else
            on_neither(parents, side_a, side_b);
    }
    return builder.release(false);
}

// For a merge M with parents P1 and P2 that share the parent B, M is on neither side and opens A
// with P1 and B with P2. P1 then puts B into side A, P2 puts it into side B, and the walk stops
// with M, P1, P2 and B in the batch. From a commit with one parent only side A is filled, so the
// walk runs on through that history.
Result<void> walk_from(const BtRepoPath* repo, const BtOid* oid, const BtCommitStore* store,
                       BtCommitBatch* batch) {
    // The id is dereferenced to build the start list, so it is checked before start_walk, which
    // sees to the repository and the store.
    if (!oid || !batch)
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(WalkStart start, start_walk(repo, store, {*oid}, WalkOrder::DateOrder));
    // The start (and whatever only a third or later parent reaches) opens the two sides.
    const auto open_sides = [](const std::vector<OidHandle>& parents, std::unordered_set<OidHandle>& side_a,
                               std::unordered_set<OidHandle>& side_b) {
        if (!parents.empty())
            side_a.insert(parents[0]);
        if (parents.size() > 1)
            side_b.insert(parents[1]);
    };
    BT_ASSIGN_OR_RETURN(*batch, walk_two_sides(start, {}, {}, open_sides));
    return {};
}

Result<void> walk_range(const BtRepoPath* repo, const BtOid* left, const BtOid* right,
                        const BtCommitStore* store, BtCommitBatch* batch) {
    if (!left || !right || !batch)
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(WalkStart start, start_walk(repo, store, {*left, *right}, WalkOrder::DateOrder));
    const auto nothing = [](const std::vector<OidHandle>&, std::unordered_set<OidHandle>&,
                            std::unordered_set<OidHandle>&) {};
    // Both tips are in their sets before the first step, so the callback has nothing to open. If
    // left is the parent of right, walking right puts left into side B while it is still in side
    // A, and the batch ends with left.
    BT_ASSIGN_OR_RETURN(*batch, walk_two_sides(start, {start.handles[0]}, {start.handles[1]}, nothing));
    return {};
}

// Where a commit met as a parent comes from: the origin of the longest chain of parents found so far that
// leads to it, and that chain's length.
struct Origin {
    OidHandle origin = 0;
    uint64_t distance = 0;
};

// Answers which tip the target belongs to: the preferred tip if that reaches the target, otherwise
// the tip with the longest chain of parents down to it. With the chains X, a, t and Y, t, the
// target t gets X at distance 2 rather than Y at distance 1, unless Y is the preferred tip.
Result<void> walk_subset(const BtRepoPath* repo, const BtOid* preferred, const BtOid* tips, uint64_t tips_len,
                         const BtOid* target, const BtCommitStore* store, BtOid* result) {
    if (!preferred || !target || !result || (tips_len != 0 && !tips))
        return std::unexpected(Error("null argument"));
    // With tips_len 0 the pointer may be null; null plus 0 is valid and gives an empty list.
    BT_ASSIGN_OR_RETURN(WalkStart start, start_walk(repo, store, std::vector<BtOid>(tips, tips + tips_len),
                                                    WalkOrder::GraphOrder));
    const OidHandle preferred_handle = start.store->intern(ObjectId::from_bt(*preferred));
    const OidHandle target_handle = start.store->intern(ObjectId::from_bt(*target));

    std::unordered_set<OidHandle> pending; // ancestors of the preferred tip not walked yet
    std::unordered_map<OidHandle, Origin> origins;
    std::vector<OidHandle> parents;
    // Stays the answer when the walk ends without meeting the target.
    OidHandle answer = preferred_handle;
    for (;;) {
        BT_ASSIGN_OR_RETURN(const std::optional<OidHandle> commit,
                            object_db::traverse::next_commit(start.walk));
        if (!commit)
            break;
        ffi::walk_parents(start.walk, *commit, parents);
        // The erase stands first so that it runs for the preferred tip as well and no walked
        // commit stays pending. The marks in pending and origins are complete only because a
        // topological walk delivers a commit after its children.
        const bool active = pending.erase(*commit) != 0 || *commit == preferred_handle;
        if (active)
            pending.insert(parents.begin(), parents.end());
        const auto recorded = origins.find(*commit);
        // A commit without a record was no walked commit's parent, so it is a tip and starts a
        // chain of its own at distance 0.
        const Origin origin = recorded != origins.end() ? recorded->second : Origin{*commit, 0};
        if (*commit == target_handle) {
            // An active commit is in the preferred tip's history, a root commit too (whose removal can
            // leave no ancestor pending).
            answer = active ? preferred_handle : origin.origin;
            break;
        }
        for (const OidHandle parent : parents) {
            // An existing entry is left alone by try_emplace, and the test below replaces it only
            // for a strictly longer chain: distance 2 displaces 1, while a tie keeps the origin
            // found first.
            auto [entry, inserted] = origins.try_emplace(parent, Origin{origin.origin, origin.distance + 1});
            if (!inserted && entry->second.distance < origin.distance + 1)
                entry->second = Origin{origin.origin, origin.distance + 1};
        }
    }
    // If the store has no id for the answer, the caller gets an empty id and still a success code.
    const std::optional<ObjectId> id = start.store->oid(answer);
    *result = id ? id->to_bt() : BtOid{};
    return {};
}

Result<void> committer_times(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                             const BtCommitStore* store, BtBuffer* times) {
    if (!repo || !times || (handles_len != 0 && !handles))
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<object_db::CommitStore> shared,
                        ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<const ObjectDb> kept, ffi::kept_object_db_at(paths, *shared));
    // Being a local object, it does its work on each way out, the early returns of the loop
    // included.
    const object_db::ReleaseMappedPagesOnExit release{kept};
    const ObjectDb& db = *kept;
    Inflater inflater;
    std::vector<int64_t> result;
    result.reserve(handles_len);
    for (uint64_t index = 0; index < handles_len; ++index) {
        BT_ASSIGN_OR_RETURN(
            const std::optional<int64_t> time,
            add_context(object_db::load_commits_by_handle(db, handles[index], inflater, *shared),
                        "get committer times"));
        // A commit without a time still takes its place as 0, so that times[i] belongs to
        // handles[i]; a load that fails ends the whole call instead.
        result.push_back(time.value_or(0));
    }
    *times = ffi::buffer_from_vector(result);
    return {};
}

} // namespace

extern "C" BtResult bt_commits_walk_from(const BtRepoPath* repo, const BtOid* oid, const BtCommitStore* store,
                                         BtCommitBatch* batch) {
    return ffi::run_entry([&] { return walk_from(repo, oid, store, batch); });
}

extern "C" BtResult bt_commits_walk_range(const BtRepoPath* repo, const BtOid* left, const BtOid* right,
                                          const BtCommitStore* store, BtCommitBatch* batch) {
    return ffi::run_entry([&] { return walk_range(repo, left, right, store, batch); });
}

extern "C" BtResult bt_commits_walk_subset(const BtRepoPath* repo, const BtOid* preferred, const BtOid* tips,
                                           uint64_t tips_len, const BtOid* target, const BtCommitStore* store,
                                           BtOid* result) {
    return ffi::run_entry(
        [&] { return walk_subset(repo, preferred, tips, tips_len, target, store, result); });
}

// On success the caller releases the times with bt_buffer_free. For no handles the buffer has a
// non-null placeholder pointer with length and capacity 0, which must not be read.
extern "C" BtResult bt_committer_times_get(const BtRepoPath* repo, const OidHandle* handles,
                                           uint64_t handles_len, const BtCommitStore* store,
                                           BtBuffer* times) {
    return ffi::run_entry([&] { return committer_times(repo, handles, handles_len, store, times); });
}
