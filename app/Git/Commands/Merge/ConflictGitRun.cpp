/*
 * Runs git for the conflict commands. runConflictGit() gives the caller git's output, moved out of
 * the response, while runConflictGitStep() leaves the run to runGitStep() and reports only success
 * or failure.
 */
#include "Git/Commands/Merge/ConflictGitRun.h"

#include "Git/Commands/GitStep.h"
#include "Git/GitRequestFactory.h"

GitResult<GitOutput> runConflictGit(const GitModule& gitModule, QStringList arguments) {
    const GitRequest request = gitRequest(gitModule, std::move(arguments));
    GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<GitOutput>();
    return std::move(*response);
}

GitResult<> runConflictGitStep(const GitModule& gitModule, QStringList arguments) {
    return runGitStep(gitModule, std::move(arguments), nullptr);
}
