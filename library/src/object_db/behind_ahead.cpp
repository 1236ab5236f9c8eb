#include "object_db/behind_ahead.h"

#include <algorithm>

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
    for (size_t index = 0; index < pairs.size(); ++index)
        open.emplace_back(pairs[index], index);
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
        std::erase_if(open, [&](PairCounter& counter) { return step(counter, *commit, parents, result); });
    }
    return result;
}

} // namespace object_db::behind_ahead
