#pragma once

// The application's owner of a library commit store: the numbering of one repository's commits as
// OidHandles, and the commit data that walks have loaded. One store exists per common git directory and
// is shared, through std::shared_ptr, by every tab, job and view of that repository and of its worktrees;
// the library's store is released once, when the last holder lets go. Handles of one store must not be
// given to another. The record never changes after creation, so the object is used from any thread
// without locking (the library locks the store itself).

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/BtRecord.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/Sha.h"
#include "bt.h"

class CommitStore {
public:
    // A new store for the repository of gitModule, named by its common git directory.
    explicit CommitStore(const GitModule& gitModule);
    CommitStore(const CommitStore&) = delete;
    CommitStore& operator=(const CommitStore&) = delete;

    // The store among storesInUse (those of the open tabs) whose identifier is the module's common git
    // directory, so that all tabs and worktrees of one repository share one; a new store when there is
    // none.
    static std::shared_ptr<CommitStore>
    forModule(const GitModule& gitModule, const std::vector<std::shared_ptr<CommitStore>>& storesInUse);

    // The record to pass to the library.
    const BtCommitStore* handle() const { return handle_.get(); }
    // The path of the repository's common git directory.
    const QString& identifier() const { return identifier_; }

    // The id of the commit a point stands for: a Revision's own sha; for a Reference the id the store
    // holds for its oidHandle (the zero Sha for a handle the store never handed out); nothing for any
    // other point. Never fails, changes nothing.
    std::optional<Sha> handle(const GitPoint& point) const;

    // The id behind a handle; the zero Sha for a handle the store never handed out.
    Sha sha(OidHandle oidHandle) const;
    // The handle of an id, which is numbered first when the store has not met it yet.
    OidHandle oidHandle(const Sha& sha) const;

private:
    OwnedBtCommitStore handle_;
    QString identifier_;
};
