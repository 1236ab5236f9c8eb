/*
 * Lists the name and e-mail entries with one git config query and returns the text unparsed. A
 * configuration with neither key makes git exit with a failure, so callers get an error and not an
 * empty text.
 */
#include "Git/Commands/Config/GetIdentityEntriesGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<QString> GetIdentityEntriesGitCommand::execute(const GitModule& gitModule) {
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("config"), QStringLiteral("--show-scope"),
                               QStringLiteral("--get-regexp"), QStringLiteral("user\\.name|user\\.email")})
            .execute(true);
    if (!response)
        return response.error().toResult<QString>();
    return response->stdOut;
}
