/*
 * Stores the switch with a single "git config" call and passes a failure of git on as the result.
 */
#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<> DisableAutomaticFetchGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                                     bool disable, const QString& variableName) {
    TARN_LOG_INFO("{} automatic fetch for '{}'", disable ? "Disable" : "Enable", remote.name());
    // For the remote "origin" and the default variable, disabling runs "config
    // remote.origin.disableimplicitfetch true".
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("config"), QStringLiteral("remote.") + remote.name() + '.' + variableName,
                    disable ? QStringLiteral("true") : QStringLiteral("false")});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
