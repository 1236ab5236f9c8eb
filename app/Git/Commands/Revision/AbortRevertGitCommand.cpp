#include "Git/Commands/Revision/AbortRevertGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> AbortRevertGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request = gitRequest(gitModule, {"revert", "--abort"});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
