// The commit store through the C interface: creation, release and the two conversions between object ids
// and handles. None of them reads the disk or fails.

#include <memory>
#include <string>

#include "ffi/commit_store.h"
#include "oid.h"
#include "utils.h"

namespace {

object_db::CommitStore* store_of(const BtCommitStore* store) {
    if (!store || !store->inner)
        return nullptr;
    return static_cast<const std::shared_ptr<object_db::CommitStore>*>(store->inner)->get();
}

} // namespace

extern "C" BtCommitStore bt_commit_store_new(const char* path) {
    // The path only names the store; a path that is not UTF-8 is kept with replacement characters rather
    // than leaving the caller without a store.
    std::string name = path ? utils::to_utf8_lossy(path) : std::string();
    return ffi::commit_store_to_bt(std::make_shared<object_db::CommitStore>(std::move(name)));
}

extern "C" void bt_commit_store_free(BtCommitStore* store) {
    ffi::commit_store_release_bt(store);
}

extern "C" BtOid bt_commit_store_get_oid(const BtCommitStore* store, OidHandle handle) {
    const object_db::CommitStore* shared = store_of(store);
    if (!shared)
        return BtOid{};
    const std::optional<ObjectId> id = shared->oid(handle);
    return id ? id->to_bt() : BtOid{};
}

extern "C" OidHandle bt_commit_store_get_handle(const BtCommitStore* store, const BtOid* oid) {
    object_db::CommitStore* shared = store_of(store);
    if (!shared || !oid)
        return 0;
    return shared->intern(ObjectId::from_bt(*oid));
}
