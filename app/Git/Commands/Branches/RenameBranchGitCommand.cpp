/*
 * Names both branches, so git renames oldName whichever branch is checked out, and returns the
 * single step's result.
 */
#include "Git/Commands/Branches/RenameBranchGitCommand.h"

#include "Git/Commands/GitStep.h"

GitResult<> RenameBranchGitCommand::execute(const GitModule& gitModule, const QString& oldName,
                                            const QString& newName, JobMonitor& monitor) {
    return runGitStep(gitModule, {QStringLiteral("branch"), QStringLiteral("-m"), oldName, newName},
                      &monitor);
}
