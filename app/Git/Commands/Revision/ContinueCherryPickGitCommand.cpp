#include "Git/Commands/Revision/ContinueCherryPickGitCommand.h"

#include <QDir>
#include <QFileInfo>

#include "Git/GitRequestFactory.h"

GitResult<> ContinueCherryPickGitCommand::execute(const GitModule& gitModule) {
    // git would open an editor for the message of a pick whose conflicts were resolved; ":" is git's
    // own name for no editor.
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--continue")},
                   GitRequestOptions{.env = EnvPairs{{QStringLiteral("GIT_EDITOR"), QStringLiteral(":")}}});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}

bool ContinueCherryPickGitCommand::sequenceWaits(const GitModule& gitModule) {
    const QDir gitDir(gitModule.worktreeOrCommonGitDir());
    return QFileInfo(gitDir.filePath(QStringLiteral("sequencer/todo"))).isFile() &&
           !QFileInfo::exists(gitDir.filePath(QStringLiteral("CHERRY_PICK_HEAD")));
}
