#include "Git/Commands/Merge/MergeTestGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<MergeTestGitCommand::TestResult>
MergeTestGitCommand::execute(const GitModule& gitModule, const GitPoint& source, const QString& destination) {
    // The destination is a revision text, which git could read as an option ("-x" names a branch too): it
    // is resolved once after "--end-of-options", and the trial runs get its id. The plain form of
    // merge-tree takes no "--end-of-options".
    const GitRequest resolveRequest = gitRequest(
        gitModule, {"rev-parse", "--verify", "--quiet", "--end-of-options", destination + "^{commit}"});
    const GitResponse resolved = resolveRequest.execute(false);
    if (!resolved) {
        TARN_LOG_WARNING("No commit named '{}'", destination);
        return TestResult::unknown;
    }
    const QString target = resolved->stdOut.trimmed();

    const GitRequest baseRequest = gitRequest(gitModule, {"merge-base", source.objectName(), target});
    const GitResponse base = baseRequest.execute(false);
    if (!base) {
        TARN_LOG_WARNING("{}", base.error().toResultError().description());
        return TestResult::unknown;
    }
    const QString mergeBase = base->stdOut.trimmed();
    if (mergeBase.size() != 40)
        return TestResult::unknown;

    const GitRequest treeRequest =
        gitRequest(gitModule, {"merge-tree", mergeBase, source.objectName(), target});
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

bool MergeTestGitCommand::isMerged(const GitModule& gitModule, const GitPoint& source,
                                   const QString& destination) {
    // Both are resolved after "--end-of-options" first: either could read as an option.
    QStringList commits;
    for (const QString& revision : {source.objectName(), destination}) {
        const GitResponse resolved = gitRequest(gitModule, {"rev-parse", "--verify", "--quiet",
                                                            "--end-of-options", revision + "^{commit}"})
                                         .execute(false);
        if (!resolved)
            return false;
        commits << resolved->stdOut.trimmed();
    }
    // Exit status 0: an ancestor (or the same commit); 1: not; anything else: git could not tell.
    return bool(
        gitRequest(gitModule, {"merge-base", "--is-ancestor", commits[0], commits[1]}).execute(false));
}
