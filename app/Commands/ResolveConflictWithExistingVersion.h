#pragma once

// Resolves conflicted files by taking, for each, the version of one side as git recorded it in the
// conflict stages (the local side for "Mine", the remote side for "Theirs"): the side's bytes and mode go
// into the working tree and the index, or the file goes when that side deleted it. The files run in
// order and the first failure ends the run (files before it stay resolved); its error is shown in the
// tab's error window. In every case the tab reloads its status and changed files. Main thread; git runs
// while it waits.

#include <memory>
#include <vector>

#include "Commands/Shared/SharedCommand.h"
#include "Git/Commands/WorkingDirectory/UnmergedFileVersionType.h"
#include "Models/ChangedFile.h"
#include "Models/GitResult.h"

class RepositoryControllerInterface;

class ResolveConflictWithExistingVersion {
public:
    static ResolveConflictWithExistingVersion& shared() {
        return sharedCommand<ResolveConflictWithExistingVersion>();
    }

    // Does nothing without an open repository. The result is the failure shown, or success.
    GitResult<> execute(RepositoryControllerInterface& repositoryController,
                        const std::vector<std::shared_ptr<const ChangedFile>>& files,
                        UnmergedFileVersionType version) const;
};
