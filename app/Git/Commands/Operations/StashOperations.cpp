#include "Git/Commands/Operations/StashOperations.h"

#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/DropStashesGitCommand.h"
#include "Git/Commands/Stashes/StashEntryCheck.h"

namespace StashOperations {

GitResult<> applyStash(const GitModule& gitModule, const StashRevision& stash, bool pop,
                       JobMonitor& monitor) {
    const GitResult<QString> name =
        StashEntryCheck::currentReflogName(gitModule, stash.sha(), stash.reflogName());
    if (!name)
        return gitFailure(name.error());
    return ApplyStashGitCommand::execute(gitModule, *name, pop, &monitor);
}

GitResult<> dropStashes(const GitModule& gitModule, const Stashes& stashes, JobMonitor& monitor) {
    return DropStashesGitCommand::execute(gitModule, stashes, &monitor);
}

} // namespace StashOperations
