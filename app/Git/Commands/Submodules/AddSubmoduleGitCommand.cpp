#include "Git/Commands/Submodules/AddSubmoduleGitCommand.h"

#include "Git/Commands/GitStep.h"

GitResult<> AddSubmoduleGitCommand::execute(const GitModule& gitModule, const QString& url,
                                            const QString& folder, JobMonitor& monitor) {
    return runGitStep(gitModule,
                      {QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("--force"),
                       QStringLiteral("--progress"), QStringLiteral("--"), url, folder},
                      &monitor);
}
