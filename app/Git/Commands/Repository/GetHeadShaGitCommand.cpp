/*
 * Asks git for the id and leaves the check of the answer to parse, which trims the line break git
 * prints.
 */
#include "Git/Commands/Repository/GetHeadShaGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<Sha> GetHeadShaGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    const GitResponse response = request.execute(true);
    // git fails here in a repository without commits, where HEAD names a branch that does not
    // exist yet.
    if (!response)
        return response.error().toResult<Sha>();
    return parse(response->stdOut);
}

GitResult<Sha> GetHeadShaGitCommand::parse(const QString& output) {
    if (const std::optional<Sha> sha = Sha::fromHexString(output.trimmed()))
        return *sha;
    return gitFailure(ResultError::parseError(QStringLiteral("Can not parse HEAD SHA in '") + output + '\''));
}
