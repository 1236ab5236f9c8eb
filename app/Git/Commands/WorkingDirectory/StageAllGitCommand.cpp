#include "Git/Commands/WorkingDirectory/StageAllGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequest.h"

GitResult<> StageAllGitCommand::execute(const GitModule& gitModule) {
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("add"), QStringLiteral("-A")};
    const GitResponse response = request.execute(false);
    if (response)
        return {};
    if (std::optional<ResultError> locked = lockedRepositoryError(response.error()))
        return gitFailure(*locked);
    return response.error().toResult();
}
