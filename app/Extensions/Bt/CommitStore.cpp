/*
 * Wraps one library store per repository, translating between Sha values and the store's handles,
 * and finds an existing store before making a new one.
 */
#include "Extensions/Bt/CommitStore.h"

#include "Extensions/Bt/BtOid.h"
#include "Models/Reference.h"
#include "Models/Revision.h"

CommitStore::CommitStore(const GitModule& gitModule)
    : handle_(bt_commit_store_new(gitModule.commonGitDir().toUtf8().constData()))
    , identifier_(gitModule.commonGitDir()) {}

std::shared_ptr<CommitStore>
CommitStore::forModule(const GitModule& gitModule,
                       const std::vector<std::shared_ptr<CommitStore>>& storesInUse) {
    for (const std::shared_ptr<CommitStore>& store : storesInUse) {
        // Null entries are skipped. The match is on the path's text, and the first equal store
        // wins.
        if (store && store->identifier() == gitModule.commonGitDir())
            return store;
    }
    return std::make_shared<CommitStore>(gitModule);
}

std::optional<Sha> CommitStore::handle(const GitPoint& point) const {
    if (const auto* revision = dynamic_cast<const Revision*>(&point))
        return revision->sha();
    // A Revision carries its id, so only a Reference needs the store to look one up.
    if (const auto* reference = dynamic_cast<const Reference*>(&point))
        return sha(reference->oidHandle());
    return std::nullopt;
}

Sha CommitStore::sha(OidHandle oidHandle) const {
    return shaFromBtOid(bt_commit_store_get_oid(handle_.get(), oidHandle));
}

OidHandle CommitStore::oidHandle(const Sha& sha) const {
    const BtOid oid = toBtOid(sha);
    // This can add to the library's store although the method is const: only the owning record
    // stays unchanged.
    return bt_commit_store_get_handle(handle_.get(), &oid);
}
