#include "Git/Commands/WorkingDirectory/StageAllGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"

GitResult<> StageAllGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("add"), QStringLiteral("-A")});
    const GitResponse response = request.execute(false);
    if (response)
        return {};
    if (std::optional<ResultError> locked = lockedRepositoryError(response.error()))
        return gitFailure(*locked);
    return response.error().toResult();
}
