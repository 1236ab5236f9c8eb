#include "Git/Commands/Revision/AbortRevertGitCommand.h"

#include "Git/GitRequest.h"

GitResult<> AbortRevertGitCommand::execute(const GitModule& gitModule) {
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{"revert", "--abort"};
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
