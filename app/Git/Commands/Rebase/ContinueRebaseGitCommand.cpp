#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/Rebase/RebaseEditorConfig.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

namespace {

GitResult<> runRebase(const GitModule& gitModule, const QString& editorPath, const QString& action) {
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("core.commentChar=^")};
    arguments << rebaseMessageCleanupArguments() << rebaseEditorArguments(editorPath);
    arguments << QStringLiteral("rebase") << action;
    const GitResponse response = gitRequest(gitModule, arguments).execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}

// Whether the index holds nothing that HEAD does not: a commit of it would be empty. A failed look
// counts as something staged, so that git's continue decides and reports.
bool nothingStaged(const GitModule& gitModule) {
    const GitResponse difference =
        gitRequest(gitModule, {QStringLiteral("diff-index"), QStringLiteral("--cached"),
                               QStringLiteral("--name-only"), QStringLiteral("HEAD"), QStringLiteral("--")})
            .execute(true);
    return difference && difference->stdOut.trimmed().isEmpty();
}

} // namespace

bool ContinueRebaseGitCommand::stoppedAtCommit(const GitModule& gitModule) {
    const QDir gitDir(gitModule.worktreeOrCommonGitDir());
    if (QFileInfo(gitDir.filePath(QStringLiteral("rebase-apply"))).isDir())
        return true;
    // git writes the stopped commit's message when it stops with the commit still to make, and "amend"
    // too when it stops after making it (an "edit"); a "break" or a failed "exec" leaves no message.
    const QDir merge(gitDir.filePath(QStringLiteral("rebase-merge")));
    return merge.exists() && QFileInfo::exists(merge.filePath(QStringLiteral("message"))) &&
           !QFileInfo::exists(merge.filePath(QStringLiteral("amend")));
}

GitResult<ContinueRebaseGitCommand::Outcome> ContinueRebaseGitCommand::execute(const GitModule& gitModule) {
    return execute(gitModule, bundledRebaseHelperPath());
}

GitResult<ContinueRebaseGitCommand::Outcome> ContinueRebaseGitCommand::execute(const GitModule& gitModule,
                                                                               const QString& editorPath) {
    if (stoppedAtCommit(gitModule) && nothingStaged(gitModule))
        return Outcome::nothingToCommit;
    if (GitResult<> continued = runRebase(gitModule, editorPath, QStringLiteral("--continue")); !continued)
        return gitFailure(continued.error());
    return Outcome::continued;
}

GitResult<> ContinueRebaseGitCommand::skip(const GitModule& gitModule) {
    return skip(gitModule, bundledRebaseHelperPath());
}

GitResult<> ContinueRebaseGitCommand::skip(const GitModule& gitModule, const QString& editorPath) {
    return runRebase(gitModule, editorPath, QStringLiteral("--skip"));
}
