#include "Git/Commands/RepositoryStatus/IsRepositoryDirtyGitCommand.h"

#include "Extensions/Bt/BtResultExtensions.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

bool IsRepositoryDirtyGitCommand::executeBt(const GitModule& gitModule) {
    const BtRepoPath* repoPath = gitModule.btRepoPath();
    if (!repoPath)
        return execute(gitModule);
    uint8_t dirty = 0;
    const BtResult code = bt_repository_is_dirty(repoPath, nullptr, &dirty);
    if (code == BT_RESULT_SUCCESS)
        return dirty != 0;
    TARN_LOG_WARNING("Native dirty check failed, falling back to git: {}", toResult(code).description());
    return execute(gitModule);
}

bool IsRepositoryDirtyGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                               QStringLiteral("--untracked-files=no"), QStringLiteral("-z")});
    const GitResponse response = request.execute(true);
    if (!response)
        return false;
    return !response->stdOut.trimmed().isEmpty();
}
