/*
 * Runs git at most twice: the skip follows only when the first run failed with git's "No changes"
 * text on standard output. Other failures go back to the caller as they are.
 */
#include "Git/Commands/Repository/ContinueAmGitCommand.h"

#include "Git/GitRequestFactory.h"

namespace {

GitResponse runAm(const GitModule& gitModule, const QString& option) {
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("am"), option});
    return request.execute(false);
}

} // namespace

GitResult<> ContinueAmGitCommand::execute(const GitModule& gitModule) {
    const GitResponse continued = runAm(gitModule, QStringLiteral("--continue"));
    if (continued)
        return {};
    const GitResponseError& error = continued.error();
    if (!error.is(GitResponseError::Kind::unknownError) ||
        !error.stdOut().contains(QStringLiteral("No changes - did you forget to use 'git add'?")))
        return error.toResult();
    // Skipping also goes on with the patches that follow, so a failure here can come from a later
    // patch.
    const GitResponse skipped = runAm(gitModule, QStringLiteral("--skip"));
    if (!skipped)
        return skipped.error().toResult();
    return {};
}
