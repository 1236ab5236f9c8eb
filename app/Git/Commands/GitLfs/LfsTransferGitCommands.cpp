/*
 * Downloads LFS objects through one shared routine: the pull and fetch entry points choose the
 * arguments and the job's texts, and transfer() does the rest. It runs git with callbacks that
 * pass each output line to a handler on the monitor, then derives the result from the monitor's
 * state first and the response second.
 */
#include "Git/Commands/GitLfs/LfsTransferGitCommands.h"

#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"

namespace {

// remote: the remote the transfer talks to; none for the default remote.
GitResult<> transfer(const GitModule& gitModule, const std::optional<QString>& remote,
                     const QStringList& arguments, const QString& running, const QString& failed,
                     JobMonitor& monitor) {
    ProcessOutputHandler handler(monitor);
    std::optional<ExecuteWithCallbackResponse> response;
    {
        // Dropped before the outcome is read: that reads the file's last lines and stops following it.
        const GitLfsProgressHandler progress(monitor);
        monitor.update(0, running, JobMonitorState::inProgress);
        // A pull without a remote passes an empty credentials list.
        const GitRequest request = gitRequest(
            gitModule, arguments, {.credentialsFor = remote ? QStringList{*remote} : QStringList()});
        // Without a progress environment the transfer still runs, just with no extra variables.
        response = request.executeWithCallback(
            progress.environment().value_or(EnvPairs{}), EnvPathMode::brewAndParent,
            [&](const QString& line) { handler.stdoutLine(line); },
            [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    }
    // Tested before the response, so a canceled job gives canceled however git ended, and is not
    // marked failed here.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    // The block above has filled the optional; this tests the response inside it, not whether
    // there is one.
    if (*response)
        return {};
    monitor.setFailed(failed);
    // Only an error exit status is reported with the collected standard error; other failures keep
    // their own mapping.
    if (response->error().is(GitResponseError::Kind::errorExitCode))
        return gitFailure(ResultError::gitUnknownError(QString(), handler.stderrText()));
    return response->error().toResult();
}

} // namespace

GitResult<> LfsPullGitCommand::execute(const GitModule& gitModule, const std::optional<QString>& remote,
                                       JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("lfs"), QStringLiteral("pull")};
    if (remote)
        arguments << *remote;
    return transfer(gitModule, remote, arguments, QStringLiteral("pulling LFS files\u2026"),
                    QStringLiteral("LFS pull failed"), monitor);
}

GitResult<> LfsFetchGitCommand::execute(const GitModule& gitModule, const QString& remote,
                                        JobMonitor& monitor) {
    return transfer(gitModule, remote, {QStringLiteral("lfs"), QStringLiteral("fetch"), remote},
                    QStringLiteral("fetching LFS files\u2026"), QStringLiteral("LFS fetch failed"), monitor);
}
