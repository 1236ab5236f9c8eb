#include "Git/Commands/Remotes/FastForwardPullGitCommand.h"

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

GitResult<> FastForwardPullGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                               const RemoteBranch& remoteBranch,
                                               const LocalBranch& localBranch, JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(remoteBranch.shortName(), QStringLiteral("branch name"));
        !refused)
        return refused;
    QStringList arguments;
    if (localBranch.isActive()) {
        arguments << QStringLiteral("pull") << QStringLiteral("--ff-only") << remote.name()
                  << remoteBranch.shortName();
    } else {
        arguments << QStringLiteral("fetch") << QStringLiteral("--progress") << remote.name()
                  << remoteBranch.shortName() + ':' + localBranch.name();
    }
    arguments << QStringLiteral("--verbose");

    ProcessOutputHandler handler(monitor);
    monitor.update(0, QStringLiteral("pulling\u2026"), JobMonitorState::inProgress);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, arguments, {.credentialsFor = QStringList{remote.name()}})
            .executeWithCallbackBt(
                EnvPathMode::brewAndParent, [](const QString&) {},
                [&](const QString& line) { handler.stderrLine(line); }, monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response) {
        monitor.setSucceeded(QStringLiteral("everything is up to date"));
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    monitor.setFailed(QStringLiteral("pull failed"));
    return gitFailure(exitFailure(handler.stderrText()));
}
