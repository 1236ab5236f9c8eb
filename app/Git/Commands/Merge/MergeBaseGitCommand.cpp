#include "Git/Commands/Merge/MergeBaseGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<Sha> MergeBaseGitCommand::execute(const GitModule& gitModule, const Sha& first, const Sha& second) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("merge-base"), first.hexString(), second.hexString()});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<Sha>();
    const QString output = response->stdOut.trimmed();
    const std::optional<Sha> sha = Sha::fromHexString(output);
    if (!sha)
        return gitFailure(ResultError::parseError(QStringLiteral("Cannot parse sha in '") + output + '\''));
    return *sha;
}
