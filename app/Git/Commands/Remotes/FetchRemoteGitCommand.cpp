/*
 * Assembles the fetch, streams its two output streams through one handler, and maps the ending to
 * a job state and a result. Cancellation is tested first, then success, then failures that are not
 * an error exit, and only what remains is judged by its error text. Each test relies on the
 * earlier ones having returned.
 */
#include "Git/Commands/Remotes/FetchRemoteGitCommand.h"

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"

GitResult<> FetchRemoteGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule,
                                           const Remote& remote, bool tags, bool force, JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("fetch"), QStringLiteral("--prune")};
    if (tags)
        arguments << QStringLiteral("--tags");
    if (force)
        arguments << QStringLiteral("--force");
    arguments << remote.name() << QStringLiteral("--progress");
    const GitRequest request =
        gitRequest(*gitModule, arguments, {.credentialsFor = QStringList{remote.name()}});
    ProcessOutputHandler handler(monitor);
    // The prompt program is told that it may ask, as there is no unattended form of this fetch.
    const ExecuteWithCallbackResponse response = request.executeWithCallback(
        EnvPairs{{QStringLiteral("NO_PROMPT"), QStringLiteral("0")}}, EnvPathMode::brewAndParent,
        [&](const QString& line) { handler.stdoutLine(line); },
        [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(QStringLiteral("Fetched ") + remote.name());
        return {};
    }
    // Such a failure keeps its own error; the job's state is not set here.
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    const QString stdErr = handler.stderrText();
    monitor.setFailed(QStringLiteral("Fetch failed"));
    // The remote is known in every call, so the conflict can always be tied to it.
    if (stdErr.contains(QStringLiteral("would clobber existing tag")))
        return gitFailure(ResultError::tagMismatch(QString(), stdErr, gitModule, remote));
    return gitFailure(ResultError::gitUnknownError(QString(), stdErr));
}
