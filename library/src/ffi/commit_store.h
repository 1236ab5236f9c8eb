#pragma once

// The C record of a commit store: BtCommitStore.inner points to a library-owned std::shared_ptr, the
// reference that the record holds. Calls take their own reference for the time of their work.

#include <memory>

#include "bt.h"
#include "error.h"
#include "object_db/commit_store.h"

namespace ffi {

// A record holding one new reference to store.
BtCommitStore commit_store_to_bt(std::shared_ptr<object_db::CommitStore> store);

// Another reference to the store of a record; fails for a null record or one already released.
Result<std::shared_ptr<object_db::CommitStore>> commit_store_from_bt(const BtCommitStore* store);

// Gives up the record's reference and clears it.
void commit_store_release_bt(BtCommitStore* store);

} // namespace ffi
