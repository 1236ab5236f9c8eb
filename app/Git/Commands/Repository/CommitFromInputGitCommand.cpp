/*
 * Builds a "git commit" from the fields of a Commit, feeds it the message on standard input and
 * maps the outcome. A ProcessOutputHandler gathers the output: standard error alone decides
 * whether the index was locked, and the full output goes into the commit error.
 */
#include "Git/Commands/Repository/CommitFromInputGitCommand.h"

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"

GitResult<> CommitFromInputGitCommand::execute(const Commit& commit, JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("commit")};
    if (commit.signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *commit.signingKey;
    if (commit.signOff)
        arguments << QStringLiteral("--signoff");
    if (commit.amend)
        arguments << QStringLiteral("--amend");
    if (commit.noVerify)
        arguments << QStringLiteral("--no-verify");
    // "-" as the file name makes git read the message from standard input, which the request below
    // supplies.
    arguments << QStringLiteral("--file=-");
    const GitRequest request =
        gitRequest(*commit.gitModule, arguments,
                   {.stdIn = commit.message.normalized(QString::NormalizationForm_C).toUtf8()});
    ProcessOutputHandler handler(monitor);
    const ExecuteWithCallbackResponse response =
        request.executeRetryingWhenLocked(envPathModeFromDefaults(gitPreferences()), handler, monitor, 3);
    // Checked before the response, so neither closing message is set for a canceled job.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(commit.amend ? QStringLiteral("Amended commit") : QStringLiteral("Committed"));
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode)) {
        monitor.setFailed(response.error().toResultError().description());
        return response.error().toResult();
    }
    // The lock is tested first, since a locked index is also a non-zero exit and would otherwise
    // be reported as a refused commit.
    if (std::optional<ResultError> locked = lockedRepositoryError(handler.stderrText()))
        return gitFailure(*locked);
    return gitFailure(ResultError::gitCommitFailed(commit.gitModule, commit.message, commit.amend,
                                                   commit.commitAndPush, handler.fullOutput()));
}
