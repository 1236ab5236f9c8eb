#include "Git/Commands/Merge/MergeTestGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<MergeTestGitCommand::TestResult> MergeTestGitCommand::execute(const GitModule& gitModule,
                                                                        const Reference& source,
                                                                        const QString& destination) {
    const GitRequest baseRequest = gitRequest(gitModule, {"merge-base", source.fullReference(), destination});
    const GitResponse base = baseRequest.execute(false);
    if (!base) {
        TARN_LOG_WARNING("{}", base.error().toResultError().description());
        return TestResult::unknown;
    }
    const QString mergeBase = base->stdOut.trimmed();
    if (mergeBase.size() != 40)
        return TestResult::unknown;

    const GitRequest treeRequest =
        gitRequest(gitModule, {"merge-tree", mergeBase, source.fullReference(), destination});
    const GitResponse tree = treeRequest.executeBt(false);
    if (!tree) {
        TARN_LOG_WARNING("{}", tree.error().toResultError().description());
        return TestResult::unknown;
    }
    for (const QString& line : tree->stdOut.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("+>>>>>>>")) || line.startsWith(QStringLiteral("+<<<<<<<")) ||
            line.startsWith(QStringLiteral("->>>>>>>")) || line.startsWith(QStringLiteral("-<<<<<<<")))
            return TestResult::conflict;
    }
    return TestResult::success;
}
