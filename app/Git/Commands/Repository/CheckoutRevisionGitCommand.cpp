/*
 * Checks out a commit id through executeIndexCommand, with a ProcessOutputHandler that collects
 * standard error for the failure case. The job's state is read first, then the response, and
 * checkoutFailure is consulted only when git itself exited with a non-zero status.
 */
#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"

#include "Git/Commands/Repository/CheckoutOutcome.h"
#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"

GitResult<> CheckoutRevisionGitCommand::execute(const GitModule& gitModule, const Sha& sha, bool force,
                                                JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--progress")};
    if (force)
        arguments.append(QStringLiteral("--force"));
    // A Sha is written as hex digits, so unlike a branch name it needs no check for a leading
    // dash.
    arguments.append(sha.hexString());
    arguments.append(QStringLiteral("--"));

    ProcessOutputHandler handler(monitor);
    const GitLfsProgressHandler lfs(monitor);
    // Git LFS downloads the commit's files during the checkout, from the default remote.
    const GitRequest request =
        gitRequest(gitModule, arguments, {.env = lfs.environment(), .credentialsFor = QStringList()});
    // Standard output is neither shown nor collected; only the last attempt's text is kept.
    const ExecuteWithCallbackResponse response = executeIndexCommand(
        request, monitor, [](const QString&) {}, [&](const QString& line) { handler.stderrLine(line); },
        [&] { handler.clear(); });

    // A cancel wins even when the response is a success, so the job is not given a closing message
    // then.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(QStringLiteral("Detached HEAD"));
        return {};
    }
    // A failure of the runner has no git report to sort and is passed on unchanged.
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    return gitFailure(checkoutFailure(handler.stderrText()));
}
