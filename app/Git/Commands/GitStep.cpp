/*
 * Builds the request, runs it once and reduces the response to plain success or its mapped error.
 */
#include "Git/Commands/GitStep.h"

GitResult<> runGitStep(const GitModule& gitModule, QStringList arguments, JobMonitor* monitor,
                       GitRequestOptions options) {
    const GitResponse response =
        gitRequest(gitModule, std::move(arguments), std::move(options)).execute(false, monitor);
    if (!response)
        return response.error().toResult();
    return {};
}
