#pragma once

// The commands that open the sheets changing a branch's history: merge a reference into a local branch,
// rebase a local branch, cherry-pick commits, revert a commit, and reset the current branch (or a detached
// HEAD) to a commit. Each presents its sheet on host and, when the sheet has ended, shows an error in the
// tab's error window and reads the repository again. A merge is different: a squash or uncommitted one
// shows the local changes with the message field focused, a failed one shows the local changes and then
// its error, and neither reads more than the local changes need; any other ending reads everything and
// selects the new HEAD in the commit list. A rebase, whatever its ending, reads again only what it can
// have moved and keeps the commit list's selection. Every execute returns the sheet when one was presented;
// nothing happens while the repository is not fully open or without a host. Main thread.

#include <memory>
#include <vector>

#include "Models/Sha.h"

class CherryPickController;
class GitPoint;
class LocalBranch;
class MergeWindowController;
class RebaseController;
class Reference;
class TabContext;
class ResetBranchWindowController;
class RevertController;
class SheetHost;

class Merge {
public:
    static Merge& shared();
    // source: a reference or a commit.
    std::shared_ptr<MergeWindowController> execute(TabContext& repositoryController, SheetHost* host,
                                                   std::shared_ptr<const GitPoint> source,
                                                   std::shared_ptr<const LocalBranch> destination) const;
};

class Rebase {
public:
    static Rebase& shared();
    // onto: a reference or a commit.
    std::shared_ptr<RebaseController> execute(TabContext& repositoryController, SheetHost* host,
                                              std::shared_ptr<const LocalBranch> branch,
                                              std::shared_ptr<const GitPoint> onto) const;
};

class CherryPick {
public:
    static CherryPick& shared();
    // The commits in any order: the sheet picks them oldest first.
    std::shared_ptr<CherryPickController> execute(TabContext& repositoryController, SheetHost* host,
                                                  const std::vector<Sha>& commits) const;
};

class Revert {
public:
    static Revert& shared();
    std::shared_ptr<RevertController> execute(TabContext& repositoryController, SheetHost* host,
                                              const Sha& commit) const;
};

class ResetBranch {
public:
    static ResetBranch& shared();
    std::shared_ptr<ResetBranchWindowController> execute(TabContext& repositoryController, SheetHost* host,
                                                         const Sha& commit) const;
};
