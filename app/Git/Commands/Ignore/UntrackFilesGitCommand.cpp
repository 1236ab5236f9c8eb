/*
 * Runs "git rm --cached" over the paths in consecutive batches, stopping at the first failure.
 */
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

namespace {
constexpr qsizetype kBatchSize = 3000;
}

GitResult<> UntrackFilesGitCommand::execute(const GitModule& gitModule, const QStringList& paths,
                                            JobMonitor* monitor) {
    // 7000 paths make runs of 3000, 3000 and 1000, as mid() shortens the last one. An empty list
    // runs nothing and succeeds.
    for (qsizetype start = 0; start < paths.size(); start += kBatchSize) {
        const GitRequest request =
            gitRequest(gitModule, withLiteralPaths({"rm", "--cached"}, paths.mid(start, kBatchSize)));
        const GitResponse response = request.execute(false, monitor);
        if (!response)
            return response.error().toResult();
    }
    return {};
}
