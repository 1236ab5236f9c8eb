/*
 * Predicts whether a branch would rebase onto another revision without conflicts, by replaying its
 * commits with "git replay", which needs neither index nor working tree. Cheaper answers come
 * first, and whatever cannot be decided is reported as unknown.
 */
#include "Git/Commands/Rebase/RebaseTestGitCommand.h"

#include "Git/Commands/GitFeatureSupport.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<RebaseTestGitCommand::TestResult> RebaseTestGitCommand::execute(const GitModule& gitModule,
                                                                          const Reference& src,
                                                                          const QString& dst,
                                                                          const CommitStore& commitStore) {
    // dst is a revision text that git could read as an option; "--onto" below takes it as its value.
    const GitRequest baseRequest =
        gitRequest(gitModule, {"merge-base", "--end-of-options", src.fullReference(), dst});
    const GitResponse base = baseRequest.execute(false);
    if (!base) {
        TARN_LOG_WARNING("{}", base.error().toResultError().description());
        return TestResult::unknown;
    }
    const std::optional<Sha> mergeBase = Sha::fromHexString(base->stdOut.trimmed());
    if (!mergeBase)
        return TestResult::unknown;
    const Sha source = commitStore.sha(src.oidHandle());
    // The source is already contained in dst, so there is nothing to replay. Checked before the
    // feature test, so this answer does not need a git that has "replay".
    if (*mergeBase == source)
        return TestResult::success;
    if (!GitFeatureSupport::hasReplay())
        return TestResult::unknown;

    // The range holds just the commits that came after the merge base on the source's side.
    const GitRequest replay =
        gitRequest(gitModule, {"replay", "--onto", dst, mergeBase->hexString() + ".." + source.hexString()});
    const GitResponse response = replay.execute(false);
    if (response)
        return TestResult::success;
    // On a conflict "git replay" fails without an error message; a failure with text is a real
    // error and is returned as one.
    if (response.error().is(GitResponseError::Kind::unknownError) &&
        response.error().stdErr().trimmed().isEmpty())
        return TestResult::conflict;
    return response.error().toResult<TestResult>();
}
