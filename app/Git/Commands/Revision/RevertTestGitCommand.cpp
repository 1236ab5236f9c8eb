/*
 * Tries the revert as a three-way merge and turns git's exit status into one of three answers.
 */
#include "Git/Commands/Revision/RevertTestGitCommand.h"

#include "Git/Commands/GitFeatureSupport.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<RevertTestGitCommand::TestResult>
RevertTestGitCommand::execute(const GitModule& gitModule, const Sha& sha, std::optional<int> parentNumber) {
    if (!GitFeatureSupport::mergeTreeTakesMergeBase())
        return TestResult::unknown;
    const QString id = sha.hexString();
    // With the commit as merge base and its parent as the other side, the merge applies the
    // commit's change backwards to HEAD.
    const GitRequest request =
        gitRequest(gitModule, {"merge-tree", "--write-tree", "--merge-base=" + id, "HEAD",
                               id + '^' + QString::number(parentNumber.value_or(1))});
    const GitResponse response = request.executeBt(false);
    if (response)
        return TestResult::success;
    // Status 1 is how merge-tree reports conflicts; other failures say nothing about them.
    if (response.error().is(GitResponseError::Kind::unknownError) && response.error().status() == 1)
        return TestResult::conflict;
    TARN_LOG_WARNING("{}", response.error().toResultError().description());
    return TestResult::unknown;
}
