/*
 * Removes one key with git config --unset in the chosen scope. git fails when the key is not set,
 * and that failure is passed on, so a caller that accepts an absent key has to allow for it.
 */
#include "Git/Commands/Config/UnsetGitConfigGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> UnsetGitConfigGitCommand::execute(const GitModule& gitModule, Location location,
                                              const QString& key) {
    QStringList arguments{"config"};
    if (location == Location::local)
        arguments << QStringLiteral("--local");
    else if (location == Location::global)
        arguments << QStringLiteral("--global");
    arguments << QStringLiteral("--unset") << key;
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
