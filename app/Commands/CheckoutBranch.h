#pragma once

// Checking out a local branch. When tracked files have changes, or the branch is also to be fast-forwarded
// to a remote branch, the checkout-branch sheet asks how; otherwise the branch is checked out at once in a
// job of the tab. Either way an error goes to the tab's error window and the repository is read again: after
// the sheet selecting the commit of the fast-forward target, or else of the branch; after the job selecting
// HEAD's commit. A canceled job says nothing and reads nothing again.
//
// A branch that another worktree has checked out opens that worktree instead. A remote branch is checked
// out through the local branch that tracks it: none gives the track sheet; a local branch only behind it
// the checkout sheet with the fast-forward; one that drifted apart the checkout-and-sync sheet.

#include <memory>

class CheckoutBranchController;
class LocalBranch;
class Reference;
class RemoteBranch;
class TabContext;
class SheetHost;
class TarnSheetController;

class CheckoutBranch {
public:
    static CheckoutBranch& shared();

    // Returns the sheet when one was presented on host; nothing happens while the repository is not
    // fully open or without a host.
    std::shared_ptr<CheckoutBranchController>
    execute(TabContext& repositoryController, SheetHost* host, std::shared_ptr<const LocalBranch> branch,
            std::shared_ptr<const RemoteBranch> fastForwardTo = nullptr) const;

    // A local or remote branch as the sidebar, the commit list and quick launch hand it over; returns the
    // sheet that was presented, if any (the checkout, checkout-and-sync or track sheet). Any other kind of
    // reference does nothing.
    std::shared_ptr<TarnSheetController> checkout(TabContext& repositoryController, SheetHost* host,
                                                  const std::shared_ptr<const Reference>& reference) const;
};
