#include "Git/Commands/RepositoryStatus/IsRepositoryDirtyGitCommand.h"

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

bool IsRepositoryDirtyGitCommand::executeBt(const GitModule& gitModule) {
    const BtRepoPath* repoPath = btRepoPath(gitModule);
    if (!repoPath)
        return execute(gitModule);
    uint8_t dirty = 0;
    const GitResult<> checked = callBt(bt_repository_is_dirty, repoPath, nullptr, &dirty);
    if (checked)
        return dirty != 0;
    TARN_LOG_WARNING("Native dirty check failed, falling back to git: {}", checked.error().description());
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
