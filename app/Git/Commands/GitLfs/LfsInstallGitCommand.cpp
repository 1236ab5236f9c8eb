#include "Git/Commands/GitLfs/LfsInstallGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> LfsInstallGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("install"), QStringLiteral("--local")});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
