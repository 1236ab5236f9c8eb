#include "Git/Commands/Log/GetFileLastRevisionGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

GitResult<Sha> GetFileLastRevisionGitCommand::execute(const GitModule& gitModule, const QString& path,
                                                      const std::optional<Sha>& revision) {
    const QStringList arguments{
        QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("--follow"),
        // A merge that changed the file against its first parent is a change
        // too; --follow alone never lists merges, so blame would open a side
        // branch's older version.
        QStringLiteral("--diff-merges=first-parent"), QStringLiteral("--no-patch"), QStringLiteral("-n"),
        QStringLiteral("1"), QStringLiteral("--pretty=format:%H"),
        revision ? revision->hexString() : QStringLiteral("HEAD")};
    const GitRequest request = gitRequest(gitModule, withLiteralPaths(arguments, {path}));
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<Sha>();
    const std::optional<Sha> sha = Sha::fromHexString(response->stdOut.trimmed());
    if (!sha)
        return gitFailure(ResultError::notFound());
    return *sha;
}
