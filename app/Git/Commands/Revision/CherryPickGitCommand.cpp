#include "Git/Commands/Revision/CherryPickGitCommand.h"

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

bool CherryPickGitCommand::isEmptyPickError(const GitResponseError& error) {
    return error.is(GitResponseError::Kind::unknownError) &&
           (error.stdErr().contains(QStringLiteral("nothing to commit, working tree clean")) ||
            error.stdErr().contains(QStringLiteral(
                "The previous cherry-pick is now empty, possibly due to conflict resolution.")));
}

GitResult<> CherryPickGitCommand::execute(const GitModule& gitModule, const QList<Sha>& shas, bool noCommit,
                                          bool appendOrigin, std::optional<int> parentNumber,
                                          const std::optional<QString>& gpgKey, JobMonitor* monitor) {
    QStringList arguments;
    if (gpgKey)
        arguments << QStringLiteral("-c") << "gpg.program=" + bundledGpgScriptPath();
    arguments << QStringLiteral("cherry-pick");
    if (parentNumber)
        arguments << QStringLiteral("-m") << QString::number(*parentNumber);
    if (noCommit)
        arguments << QStringLiteral("--no-commit");
    if (appendOrigin)
        arguments << QStringLiteral("-x");
    if (gpgKey)
        arguments << "--gpg-sign=" + *gpgKey;
    for (const Sha& sha : shas)
        arguments << sha.hexString();

    const GitRequest request = gitRequest(gitModule, arguments);
    GitResponse response = request.execute(false, monitor);
    if (response)
        return {};
    if (!isEmptyPickError(response.error()))
        return response.error().toResult();

    const GitRequest skip = gitRequest(gitModule, {"cherry-pick", "--skip"});
    // Every pick can be skipped at most once; a git that keeps answering "empty" beyond that is not moving.
    for (qsizetype skips = 0; skips < shas.size(); ++skips) {
        response = skip.execute(false);
        if (response)
            return {};
        if (!isEmptyPickError(response.error()))
            return response.error().toResult();
    }
    return response.error().toResult();
}
