#pragma once

// Opens the track sheet for a remote branch. When it ends, an error goes to the tab's error window and the
// whole repository is read again.

#include <memory>

class RemoteBranch;
class TabContext;
class SheetHost;
class TrackRemoteBranchController;

class TrackRemoteBranch {
public:
    static TrackRemoteBranch& shared();

    // Returns the sheet when one was presented on host; nothing while the repository is not fully open.
    std::shared_ptr<TrackRemoteBranchController>
    execute(TabContext& repositoryController, SheetHost* host,
            std::shared_ptr<const RemoteBranch> remoteBranch) const;
};
