/*
 * Keeps a shared_ptr on the heap behind the record's untyped pointer; reading copies that
 * shared_ptr, so a store already taken from a record outlives its release, and releasing the
 * record twice deletes null, which does nothing.
 */
#include "ffi/commit_store.h"

namespace ffi {

BtCommitStore commit_store_to_bt(std::shared_ptr<object_db::CommitStore> store) {
    return BtCommitStore{new std::shared_ptr<object_db::CommitStore>(std::move(store))};
}

Result<std::shared_ptr<object_db::CommitStore>> commit_store_from_bt(const BtCommitStore* store) {
    if (!store || !store->inner)
        return std::unexpected(Error("commit store is null"));
    return *static_cast<const std::shared_ptr<object_db::CommitStore>*>(store->inner);
}

void commit_store_release_bt(BtCommitStore* store) {
    if (!store)
        return;
    delete static_cast<std::shared_ptr<object_db::CommitStore>*>(store->inner);
    store->inner = nullptr;
}

} // namespace ffi
