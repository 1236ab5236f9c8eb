#include "Git/Commands/Remotes/PushGitCommand.h"

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Models/ConnectionError.h"
#include "Models/GitArguments.h"
#include "Models/Sha.h"

using namespace RemoteCommandSupport;

namespace {

// The name on the remote that the push writes, as git matches a lease against it.
QString leasedName(const Remote& remote, const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                   const std::optional<QString>& remoteBranchName) {
    if (remoteBranch)
        return remoteBranch->remote() == remote.name() ? remoteBranch->shortName() : localBranch.name();
    if (remoteBranchName)
        return *remoteBranchName;
    const QString prefix = QStringLiteral("refs/remotes/") + remote.name() + '/';
    const std::optional<QString>& upstream = localBranch.upstreamFullReference();
    if (upstream && upstream->startsWith(prefix))
        return upstream->mid(prefix.size());
    return localBranch.name();
}

} // namespace

GitResult<QStringList> PushGitCommand::arguments(const Remote& remote, const LocalBranch& localBranch,
                                                 const RemoteBranch* remoteBranch,
                                                 const std::optional<QString>& remoteBranchName, bool tags,
                                                 bool force, bool setUpstream,
                                                 const std::optional<QString>& expectedRemoteId) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return gitFailure(refused.error());
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("push.default=upstream"),
                          QStringLiteral("push"), remote.name()};
    if (remoteBranch) {
        const QString target =
            remoteBranch->remote() == remote.name() ? remoteBranch->shortName() : localBranch.name();
        arguments << localBranch.fullReference() + QStringLiteral(":refs/heads/") + target;
    } else if (remoteBranchName) {
        arguments << localBranch.fullReference() + ':' + *remoteBranchName;
    } else {
        arguments << localBranch.fullReference();
    }
    if (force) {
        if (expectedRemoteId) {
            if (!Sha::fromHexString(*expectedRemoteId))
                return gitFailure(
                    ResultError::bug(QStringLiteral("Not a commit id: '") + *expectedRemoteId + '\''));
            arguments << QStringLiteral("--force-with-lease=") +
                             leasedName(remote, localBranch, remoteBranch, remoteBranchName) + ':' +
                             *expectedRemoteId;
        } else {
            arguments << QStringLiteral("--force-with-lease");
        }
    }
    if (tags)
        arguments << QStringLiteral("--tags");
    if (setUpstream)
        arguments << QStringLiteral("--set-upstream");
    arguments << QStringLiteral("--verbose") << QStringLiteral("--progress");
    return arguments;
}

GitResult<> PushGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                    const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                                    const std::optional<QString>& remoteBranchName, bool tags, bool force,
                                    bool setUpstream, JobMonitor& monitor,
                                    const std::optional<QString>& expectedRemoteId) {
    static const QRegularExpression rejected =
        lineExpression(QStringLiteral("^ ! \\[rejected\\]\\s+(.+) -> .+$"));
    static const QRegularExpression trackingRef =
        lineExpression(QStringLiteral("^updating local tracking ref 'refs/remotes/(.+)'$"));
    static const QRegularExpression upToDate = lineExpression(QStringLiteral("^Everything up-to-date$"));

    const GitResult<QStringList> pushArguments = arguments(
        remote, localBranch, remoteBranch, remoteBranchName, tags, force, setUpstream, expectedRemoteId);
    if (!pushArguments)
        return gitFailure(pushArguments.error());

    ProcessOutputHandler handler(monitor);
    GitLfsProgressHandler lfs(monitor);
    monitor.update(0, QStringLiteral("pushing\u2026"), JobMonitorState::inProgress);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, *pushArguments, {.credentialsFor = QStringList{remote.name()}})
            .executeWithCallback(
                EnvPairs{lfs.environmentPair()}, EnvPathMode::brewAndParent,
                [&](const QString& line) { handler.stdoutLine(line); },
                [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    const QString stdErr = handler.stderrText();
    if (response) {
        if (upToDate.match(stdErr).hasMatch())
            monitor.setSucceeded(QStringLiteral("Everything is up-to-date"));
        else if (const std::optional<QString> updated = firstCapture(trackingRef, stdErr))
            monitor.setSucceeded(QStringLiteral("Updated '") + *updated + '\'');
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    if (const std::optional<QString> local = firstCapture(rejected, stdErr))
        monitor.setFailed(*local + QStringLiteral(" rejected"));
    else
        monitor.setFailed(unresolvedHostMessage(stdErr).value_or(QStringLiteral("Push failed")));
    return gitFailure(callbackExitFailure(stdErr, handler.fullOutput()));
}
