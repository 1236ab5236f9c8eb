#pragma once

// Behind and ahead counts of commit pairs: for each (left, right), the commits reachable from left but not
// right and the mirror, all pairs answered by one shared graph-order walk that ends when every pair is
// settled.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "bt.h"
#include "error.h"

struct ObjectDb;
namespace object_db {
class CommitStore;
}

namespace object_db::behind_ahead {

// One pair's answer: left_count (behind) then right_count (ahead).
struct Counts {
    uint32_t left = 0;
    uint32_t right = 0;
    bool operator==(const Counts&) const = default;
};

// The state of one unsettled pair.
struct PairCounter {
    std::unordered_set<OidHandle> from_left;
    std::unordered_set<OidHandle> from_right;
    std::unordered_set<OidHandle> left_only;
    std::unordered_set<OidHandle> right_only;
    uint64_t left_count = 0;
    uint64_t right_count = 0;
    size_t result_index = 0;

    PairCounter(const BtOidHandlePair& pair, size_t index);
};

// Feeds one output commit and its parents to a pair; answers whether the pair is settled, in which case
// its counts have been written at its result index.
bool step(PairCounter& counter, OidHandle commit, std::span<const OidHandle> parents,
          std::vector<Counts>& result);

// One entry per pair, in input order; (0, 0) for a pair of equal handles or one that names an object that is
// no commit. A pair whose count depends on history that cannot be read (a commit on the way, or a side,
// whose object is missing or damaged) fails the whole call, naming that commit: the count would be wrong.
Result<std::vector<Counts>> calculate(std::shared_ptr<const ObjectDb> db, std::shared_ptr<CommitStore> store,
                                      std::span<const BtOidHandlePair> pairs);

} // namespace object_db::behind_ahead
