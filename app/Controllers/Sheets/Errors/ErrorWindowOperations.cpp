#include "Controllers/Sheets/Errors/ErrorWindowOperations.h"

#include <QDesktopServices>

#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Platform/UserDefaults.h"

namespace {

bool canceled(JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

// A name that git could take for an option is refused before it reaches the argument list.
std::optional<ResultError> optionLike(const QString& name, const char* what) {
    if (!name.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return ResultError::generic(QStringLiteral("Refusing ") + QString::fromLatin1(what) +
                                QStringLiteral(" '") + name + QStringLiteral("': it begins with '-'"));
}

GitResult<> runFetch(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote, bool tags,
                     bool force, JobMonitor& monitor) {
    if (auto refused = optionLike(remote.name(), "remote name"))
        return gitFailure(*refused);
    QStringList arguments{QStringLiteral("fetch"), QStringLiteral("--prune")};
    if (tags)
        arguments << QStringLiteral("--tags");
    if (force)
        arguments << QStringLiteral("--force");
    arguments << remote.name() << QStringLiteral("--progress");
    const GitRequest request =
        gitRequest(*gitModule, arguments, {.credentialsFor = QStringList{remote.name()}});
    ProcessOutputHandler handler(monitor);
    const ExecuteWithCallbackResponse response = request.executeWithCallback(
        EnvPairs{{QStringLiteral("NO_PROMPT"), QStringLiteral("0")}}, EnvPathMode::brewAndParent,
        [&](const QString& line) { handler.stdoutLine(line); },
        [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    if (canceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(QStringLiteral("Fetched ") + remote.name());
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    const QString stdErr = handler.stderrText();
    monitor.setFailed(QStringLiteral("Fetch failed"));
    if (stdErr.contains(QStringLiteral("would clobber existing tag")))
        return gitFailure(ResultError::tagMismatch(QString(), stdErr, gitModule, remote));
    return gitFailure(ResultError::gitUnknownError(QString(), stdErr));
}

GitResult<> runLfsUnlock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                         bool force, JobMonitor& monitor) {
    GitResult<> result = LfsUnlockGitCommand::execute(gitModule, paths, monitor, force);
    if (canceled(monitor))
        return gitFailure(ResultError::canceled());
    return result;
}

GitResult<> runCommit(const ErrorWindowOperations::Commit& commit, JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("commit")};
    if (commit.signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *commit.signingKey;
    if (commit.signOff)
        arguments << QStringLiteral("--signoff");
    if (commit.amend)
        arguments << QStringLiteral("--amend");
    if (commit.noVerify)
        arguments << QStringLiteral("--no-verify");
    // The message goes on standard input, so that no text of the user's can become an option.
    arguments << QStringLiteral("--file=-");
    const GitRequest request =
        gitRequest(*commit.gitModule, arguments,
                   {.stdIn = commit.message.normalized(QString::NormalizationForm_C).toUtf8()});
    ProcessOutputHandler handler(monitor);
    const ExecuteWithCallbackResponse response =
        request.executeRetryingWhenLocked(envPathModeFromDefaults(gitPreferences()), handler, monitor, 3);
    if (canceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(commit.amend ? QStringLiteral("Amended commit") : QStringLiteral("Committed"));
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode)) {
        monitor.setFailed(response.error().toResultError().description());
        return response.error().toResult();
    }
    if (std::optional<ResultError> locked = lockedRepositoryError(handler.stderrText()))
        return gitFailure(*locked);
    return gitFailure(ResultError::gitCommitFailed(commit.gitModule, commit.message, commit.amend,
                                                   commit.commitAndPush, handler.fullOutput()));
}

} // namespace

ErrorWindowOperations& ErrorWindowOperations::shared() {
    static ErrorWindowOperations operations{runFetch, runLfsUnlock, runCommit, [](const QUrl& url) {
                                                if (url.isValid())
                                                    QDesktopServices::openUrl(url);
                                            }};
    return operations;
}
