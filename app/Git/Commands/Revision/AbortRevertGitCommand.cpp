#include "Git/Commands/Revision/AbortRevertGitCommand.h"

#include "Git/Commands/Merge/AbortOperationGitCommand.h"

GitResult<> AbortRevertGitCommand::execute(const GitModule& gitModule) {
    return AbortOperationGitCommand::execute(gitModule, AbortOperationGitCommand::Operation::revert);
}
