#include "Git/Commands/GitLfs/LfsInstallGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> LfsInstallGitCommand::execute(const GitModule& gitModule, JobMonitor* monitor) {
    // git-lfs writes its hooks where git looks for them; it runs none.
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("install"), QStringLiteral("--local")},
                   {.hooksFolderAsConfigured = true});
    const GitResponse response = request.execute(false, monitor);
    if (!response)
        return response.error().toResult();
    return {};
}
