#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"

#include "Git/GitRequest.h"
#include "Platform/Log.h"

GitResult<> DisableAutomaticFetchGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                                     bool disable, const QString& variableName) {
    TARN_LOG_INFO("{} automatic fetch for '{}'", disable ? "Disable" : "Enable", remote.name());
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command =
        QStringList{QStringLiteral("config"), QStringLiteral("remote.") + remote.name() + '.' + variableName,
                    disable ? QStringLiteral("true") : QStringLiteral("false")};
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
