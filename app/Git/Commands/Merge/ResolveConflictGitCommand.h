#pragma once

// Settles one conflicted path while a merge, rebase, cherry-pick or revert has stopped: by taking one side
// of the file (or the side's deletion), or, for a submodule, by checking out a chosen commit in it and
// recording that commit.

#include <memory>
#include <vector>

#include "Git/Commands/WorkingDirectory/UnmergedFileVersionType.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

class ResolveConflictGitCommand {
public:
    // A local or remote side that deleted the file, or never had it, removes it ("git rm"); otherwise the
    // side is written over the working-tree file ("git checkout-index --stage") and the path is marked
    // resolved.
    static GitResult<> execute(const GitModule& gitModule, const ChangedFile& file,
                               UnmergedFileVersionType version);
    // Takes the side of every file in order, stopping at the first failure (the files before it stay
    // resolved, the later ones are left as they are).
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               UnmergedFileVersionType version);
    // Checks out shaToResolve in the submodule, then records it in the parent repository.
    static GitResult<> execute(const GitModule& gitModule, const ChangedFile& submoduleChangedFile,
                               const Sha& shaToResolve);
};
