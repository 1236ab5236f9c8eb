#include "object_db/behind_ahead.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "object_db/commit_store.h"
#include "object_db/object_db.h"
#include "object_db/traverse.h"

namespace object_db::behind_ahead {

PairCounter::PairCounter(const BtOidHandlePair& pair, size_t index)
    : from_left{pair.left}
    , from_right{pair.right}
    , left_only{pair.left}
    , right_only{pair.right}
    , result_index(index) {}

bool step(PairCounter& counter, OidHandle commit, std::span<const OidHandle> parents,
          std::vector<Counts>& result) {
    const bool in_left = counter.from_left.erase(commit) != 0;
    const bool in_right = counter.from_right.erase(commit) != 0;
    if (in_left && in_right) {
        for (const OidHandle parent : parents) {
            counter.from_left.insert(parent);
            counter.from_right.insert(parent);
            counter.left_only.erase(parent);
            counter.right_only.erase(parent);
        }
    } else if (in_right) {
        if (counter.right_only.contains(commit))
            ++counter.right_count;
        for (const OidHandle parent : parents) {
            counter.from_right.insert(parent);
            if (counter.from_left.contains(parent))
                counter.left_only.erase(parent);
            else
                counter.right_only.insert(parent);
        }
    } else if (in_left) {
        if (counter.left_only.contains(commit))
            ++counter.left_count;
        for (const OidHandle parent : parents) {
            counter.from_left.insert(parent);
            if (counter.from_right.contains(parent))
                counter.right_only.erase(parent);
            else
                counter.left_only.insert(parent);
        }
    }
    if (counter.left_count != counter.left_only.size() || counter.right_count != counter.right_only.size())
        return false;
    result[counter.result_index] = {static_cast<uint32_t>(counter.left_count),
                                    static_cast<uint32_t>(counter.right_count)};
    return true;
}

namespace {

using traverse::TopoWalk;

// The commits of lost history that each commit's history reaches: the unreadable commits (by their place
// in the walk's unreadable list) among its ancestors, through the parents the store holds. Only commits
// read from their objects are looked through; a commit of the commit-graph holds its history whole, and a
// shallow commit ends it by design. Sets are shared: most commits reach none or the same few.
class LostHistory {
public:
    explicit LostHistory(TopoWalk& walk)
        : walk_(walk) {
        sets_.emplace_back();
        ids_.emplace(std::vector<uint32_t>{}, 0);
    }

    // The sorted places of the unreadable commits that handle's history reaches.
    Result<std::vector<uint32_t>> of(OidHandle handle) {
        std::vector<std::pair<OidHandle, bool>> stack{{handle, false}};
        std::vector<OidHandle> parents;
        while (!stack.empty()) {
            const auto [commit, expanded] = stack.back();
            if (set_id(commit) != kUnknown) {
                stack.pop_back();
                continue;
            }
            if (!expanded) {
                // Loads the commit and its parents, noting the parents that cannot be read.
                BT_TRY(traverse::get_commit_parents_into(walk_, commit, scratch_));
                stack.back().second = true;
                stored_parents(commit, parents);
                for (const OidHandle parent : parents)
                    if (!is_unreadable(parent) && set_id(parent) == kUnknown)
                        stack.emplace_back(parent, false);
                continue;
            }
            stored_parents(commit, parents);
            std::vector<uint32_t> reached;
            for (const OidHandle parent : parents) {
                if (is_unreadable(parent)) {
                    const auto place = std::find(walk_.unreadable.begin(), walk_.unreadable.end(), parent);
                    reached.push_back(static_cast<uint32_t>(place - walk_.unreadable.begin()));
                } else {
                    const std::vector<uint32_t>& below = sets_[set_id(parent)];
                    reached.insert(reached.end(), below.begin(), below.end());
                }
            }
            std::sort(reached.begin(), reached.end());
            reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
            const auto [entry, added] = ids_.emplace(reached, static_cast<uint32_t>(sets_.size()));
            if (added)
                sets_.push_back(std::move(reached));
            set_id_at(commit) = entry->second;
            stack.pop_back();
        }
        return sets_[set_id(handle)];
    }

private:
    static constexpr uint32_t kUnknown = UINT32_MAX;

    bool is_unreadable(OidHandle handle) const {
        return (walk_.flags_of(handle) & traverse::UNREADABLE) != 0;
    }

    uint32_t set_id(OidHandle handle) const { return handle < set_ids_.size() ? set_ids_[handle] : kUnknown; }
    uint32_t& set_id_at(OidHandle handle) {
        if (handle >= set_ids_.size())
            set_ids_.resize(std::max<size_t>(size_t(handle) + 1, walk_.store->oid_count()), kUnknown);
        return set_ids_[handle];
    }

    // The parents the store holds for a commit read from its object; none for a shallow commit or one of
    // the commit-graph.
    void stored_parents(OidHandle commit, std::vector<OidHandle>& out) const {
        out.clear();
        if (walk_.is_shallow(commit))
            return;
        walk_.store->read([&](const commit_store::CommitData& data) {
            const auto parents = commit_store::is_commit_loaded(data, commit);
            if (parents && data.generation[commit] == commit_store::kNoGeneration)
                out.assign(parents->begin(), parents->end());
        });
    }

    TopoWalk& walk_;
    std::vector<std::vector<uint32_t>> sets_;
    std::map<std::vector<uint32_t>, uint32_t> ids_;
    std::vector<uint32_t> set_ids_;
    std::vector<traverse::WalkParent> scratch_;
};

std::string pair_context(const TopoWalk& walk, const BtOidHandlePair& pair) {
    return fmt::format("count commits between {} and {}", walk.store->describe(pair.left),
                       walk.store->describe(pair.right));
}

// Why a commit cannot be read, as reading it again tells.
Error unreadable_commit_error(TopoWalk& walk, OidHandle commit, const BtOidHandlePair& pair) {
    Result<traverse::GenAndTime> read = traverse::get_gen_and_committer_time(walk, commit);
    Error error =
        read ? Error::format("read commit {}", walk.store->describe(commit)) : std::move(read).error();
    return std::move(error).context(pair_context(walk, pair));
}

// Whether both sides of a pair name commits; a side that names another kind of object gives the pair
// (0, 0), one whose object is missing or damaged fails it. The walk has read every start it could.
Result<bool> names_commits(TopoWalk& walk, const BtOidHandlePair& pair) {
    for (const OidHandle side : {pair.left, pair.right}) {
        const bool loaded =
            walk.store->read([&](const commit_store::CommitData& data) { return data.is_loaded(side); });
        if (loaded)
            continue;
        Result<traverse::GenAndTime> read = traverse::get_gen_and_committer_time(walk, side);
        if (read)
            continue;
        if (is_not_commit_error(read.error()))
            return false;
        return std::unexpected(std::move(read).error().context(pair_context(walk, pair)));
    }
    return true;
}

// A settled pair's counts hold only if no commit of lost history could change them. The walk knows no
// parent of an unreadable commit, so its order below one is no longer the history's: a commit that the
// other side reaches only through the lost commit can come out as one side's own. The counts stand when
// both sides reach the same lost commits (what lies below them is then in both histories) and every
// counted commit reaches them all too (so it lies above them, not below).
Result<void> check_settled(TopoWalk& walk, LostHistory& lost, const PairCounter& counter,
                           const BtOidHandlePair& pair) {
    BT_ASSIGN_OR_RETURN(const std::vector<uint32_t> left_lost, lost.of(pair.left));
    BT_ASSIGN_OR_RETURN(const std::vector<uint32_t> right_lost, lost.of(pair.right));
    if (left_lost != right_lost) {
        std::vector<uint32_t> one_sided;
        std::set_symmetric_difference(left_lost.begin(), left_lost.end(), right_lost.begin(),
                                      right_lost.end(), std::back_inserter(one_sided));
        return std::unexpected(unreadable_commit_error(walk, walk.unreadable[one_sided.front()], pair));
    }
    if (left_lost.empty())
        return {};
    for (const auto* counted : {&counter.left_only, &counter.right_only}) {
        for (const OidHandle commit : *counted) {
            BT_ASSIGN_OR_RETURN(const std::vector<uint32_t> reached, lost.of(commit));
            if (reached != left_lost)
                return std::unexpected(
                    unreadable_commit_error(walk, walk.unreadable[left_lost.front()], pair));
        }
    }
    return {};
}

} // namespace

Result<std::vector<Counts>> calculate(std::shared_ptr<const ObjectDb> db, std::shared_ptr<CommitStore> store,
                                      std::span<const BtOidHandlePair> pairs) {
    std::vector<OidHandle> starts;
    starts.reserve(pairs.size() * 2);
    for (const BtOidHandlePair& pair : pairs) {
        starts.push_back(pair.left);
        starts.push_back(pair.right);
    }
    const std::string git_dir = db->git_dir;
    BT_ASSIGN_OR_RETURN(
        traverse::TopoWalk walk,
        add_context(traverse::init_topo_walk(std::move(db), store, traverse::WalkOrder::GraphOrder, starts),
                    [&] { return fmt::format("iter commits in '{}'", git_dir); }));
    std::vector<Counts> result(pairs.size());
    std::vector<PairCounter> open;
    open.reserve(pairs.size());
    for (size_t index = 0; index < pairs.size(); ++index) {
        // Equal sides have nothing of their own, and would never settle.
        if (pairs[index].left == pairs[index].right)
            continue;
        BT_ASSIGN_OR_RETURN(const bool commits, names_commits(walk, pairs[index]));
        if (commits)
            open.emplace_back(pairs[index], index);
    }
    LostHistory lost(walk);
    std::vector<OidHandle> parents;
    while (!open.empty()) {
        BT_ASSIGN_OR_RETURN(const std::optional<OidHandle> commit,
                            add_context(traverse::next_commit(walk), "calculating behind-ahead info"));
        if (!commit)
            break;
        parents.clear();
        // The walk gives a shallow commit no parents; so must the counting, or pairs that reach it would
        // wait for parents that never come out.
        if (!walk.is_shallow(*commit)) {
            store->read([&](const commit_store::CommitData& data) {
                if (const auto loaded = commit_store::is_commit_loaded(data, *commit))
                    parents.assign(loaded->begin(), loaded->end());
            });
        }
        std::optional<Error> failed;
        std::erase_if(open, [&](PairCounter& counter) {
            if (failed || !step(counter, *commit, parents, result))
                return false;
            if (walk.unreadable.empty())
                return true;
            if (Result<void> checked = check_settled(walk, lost, counter, pairs[counter.result_index]);
                !checked)
                failed = std::move(checked).error();
            return true;
        });
        if (failed)
            return std::unexpected(std::move(*failed));
    }
    // A pair still open waits for a commit that never came out: one below a lost commit.
    if (!open.empty()) {
        const BtOidHandlePair& pair = pairs[open.front().result_index];
        for (const OidHandle side : {pair.left, pair.right}) {
            BT_ASSIGN_OR_RETURN(const std::vector<uint32_t> reached, lost.of(side));
            if (!reached.empty())
                return std::unexpected(unreadable_commit_error(walk, walk.unreadable[reached.front()], pair));
        }
        return std::unexpected(
            Error("the walk ended before the pair settled").context(pair_context(walk, pair)));
    }
    return result;
}

} // namespace object_db::behind_ahead
