#include "Git/Commands/Operations/StashOperations.h"

#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/DropStashesGitCommand.h"
#include "Git/Commands/Stashes/StashEntryCheck.h"
#include "Git/Commands/Stashes/StashFilesGitCommand.h"

namespace StashOperations {

StepsResult partialStash(const GitModule& gitModule, const std::optional<QString>& message,
                         const Files& files, JobMonitor& monitor) {
    return StashFilesGitCommand::execute(gitModule, message, files, &monitor);
}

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
