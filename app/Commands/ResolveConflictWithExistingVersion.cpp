/*
 * Runs the git command that resolves the given files, puts a failure on the window's sheet and
 * then refreshes the tab, handing the outcome back to the caller.
 */
#include "Commands/ResolveConflictWithExistingVersion.h"

#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Models/GitModule.h"

GitResult<>
ResolveConflictWithExistingVersion::execute(RepositoryControllerInterface& repositoryController,
                                            const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                            UnmergedFileVersionType version) const {
    const std::shared_ptr<const GitModule> gitModule = repositoryController.gitModule();
    if (!gitModule)
        return {};
    const GitResult<> outcome = ResolveConflictGitCommand::execute(*gitModule, files, version);
    if (!outcome) {
        if (SheetHost* host = repositoryController.windowSheetHost())
            host->showErrorSheet(outcome.error());
    }
    // Reached after a failure as well, because files ahead of the failing one may already have
    // changed in the index and the working tree.
    repositoryController.refresh(Subdomain::repositoryStatus | Subdomain::changedFiles, std::nullopt, false);
    return outcome;
}
