#pragma once

// Checking out a local branch. When tracked files have changes, or the branch is also to be fast-forwarded
// to a remote branch, the checkout-branch sheet asks how; otherwise the branch is checked out at once in a
// job of the tab. Either way an error goes to the tab's error window and the repository is read again,
// selecting the commit of the fast-forward target, or else of the branch.

#include <memory>

class CheckoutBranchController;
class LocalBranch;
class RemoteBranch;
class RepositoryController;
class SheetHost;

class CheckoutBranch {
public:
    static CheckoutBranch& shared();

    // Returns the sheet when one was presented on host; nothing happens while the repository is not
    // fully open or without a host.
    std::shared_ptr<CheckoutBranchController>
    execute(RepositoryController& repositoryController, SheetHost* host,
            std::shared_ptr<const LocalBranch> branch,
            std::shared_ptr<const RemoteBranch> fastForwardTo = nullptr) const;
};
