#pragma once

// Many packed objects read in one go, for a walk that knows a whole set of ids before it needs their
// contents (the trees of one level of a large tree). Read one by one in the walk's order, each lookup binary
// searches the pack index somewhere else and each read walks its delta chain back through the pack, and in a
// pack of millions of objects nearly every step maps a fresh stretch of the files, which the readers'
// periodic page release then takes away again: most of the time goes to page faults and their release.
// Here the ids are looked up in their own order, and the entries and their chains read in two sweeps through
// each pack (see packed_batch.cpp), giving back the pages behind them as they go.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "object_db/object_db.h"
#include "oid.h"
#include "utils.h"

namespace object_db::packed_batch {

struct BatchRead {
    // The objects of ids as find_object reads them from the packs (newest pack first), in the order of ids.
    // Nothing for an id that no pack holds (a loose or missing object) or whose entry does not read, nor
    // for any after a cancel: the caller reads those itself, so that it meets the same objects and errors
    // as without this read.
    std::vector<std::optional<RawObject>> objects;
    // The wanted entries that the sweeps left and that were read one by one after them, each walking its
    // own delta chain back through the pack: those whose chain runs through an entry that does not read or
    // a reference delta whose base does not lie before it. Anything else here is work the sweeps should
    // have done.
    size_t read_one_by_one = 0;
    // The entries of the chains that the sweeps up read from copies of stretches of the packs' files rather
    // than through their mappings: those of the dense stretches of a large pack in a large batch.
    size_t read_from_copies = 0;
};

BatchRead read_packed_objects(const ObjectDb& db, std::span<const ObjectId> ids,
                              const utils::CancelFlag& cancel);

// As above, handing each object to take (with its id's position in ids) as soon as it is read, from any of
// the pool's threads, at most once for each position: a caller that stores the objects elsewhere needs no
// list of them all, which for the tens of thousands of trees of a level weighs as much as the trees do.
// The objects field of the answer is left empty.
using TakeObject = std::function<void(size_t position, RawObject object)>;
BatchRead read_packed_objects(const ObjectDb& db, std::span<const ObjectId> ids,
                              const utils::CancelFlag& cancel, const TakeObject& take);

} // namespace object_db::packed_batch
