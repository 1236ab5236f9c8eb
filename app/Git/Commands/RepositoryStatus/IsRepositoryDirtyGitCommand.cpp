/*
 * Answers whether tracked content has changed, asking the library where the repository is opened
 * through it and running git status otherwise or when the library fails.
 */
#include "Git/Commands/RepositoryStatus/IsRepositoryDirtyGitCommand.h"

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"
#include "Platform/Log.h"

bool IsRepositoryDirtyGitCommand::executeBt(const GitModule& gitModule) {
    // A repository that git takes for bare has no working tree to be dirty.
    if (gitHasNoWorkTree(gitModule))
        return false;
    if (!isOpenedThroughLibrary(gitModule))
        return execute(gitModule);
    const GitResult<bool> checked = readRepositoryIsDirty(gitModule, gitWorkTree(gitModule));
    if (checked)
        return *checked;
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
    // Each record carries a status letter and a path, so trimming cannot empty real output: " M
    // a.txt" becomes "M a.txt" and still counts as dirty. Clean means that nothing but whitespace
    // was printed.
    return !response->stdOut.trimmed().isEmpty();
}
