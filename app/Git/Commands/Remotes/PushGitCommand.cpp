/*
 * Pushes one local branch and tells the job what git did. arguments settles the refspec, the lease
 * and the options, and may refuse; execute runs that list with the porcelain argument added,
 * collecting both output streams and following Git LFS progress. The lease has to name the branch
 * that the refspec writes, so leasedName mirrors the choice of target in arguments, and the two
 * must change together.
 */
#include "Git/Commands/Remotes/PushGitCommand.h"

#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Git/Commands/Remotes/PushPorcelain.h"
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
    // A branch of another remote gives no target name: pushing main to origin with remoteBranch
    // fork/dev is leased as main, not dev.
    if (remoteBranch)
        return remoteBranch->remote() == remote.name() ? remoteBranch->shortName() : localBranch.name();
    if (remoteBranchName)
        return *remoteBranchName;
    // Only an upstream on the remote being pushed to counts. For origin, "refs/remotes/origin/dev"
    // gives "dev", while "refs/remotes/fork/dev" falls through to the local name.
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
    // With push.default=upstream git sends a branch given without a destination to its configured
    // upstream, which leasedName relies on. The -c option belongs to git itself and has to stand
    // before "push".
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("push.default=upstream"),
                          QStringLiteral("push"), remote.name()};
    if (remoteBranch) {
        const QString target =
            remoteBranch->remote() == remote.name() ? remoteBranch->shortName() : localBranch.name();
        // Both sides are written in full, as in "refs/heads/main:refs/heads/dev", so a tag called
        // dev on the remote cannot be taken for the target.
        arguments << localBranch.fullReference() + QStringLiteral(":refs/heads/") + target;
    } else if (remoteBranchName) {
        arguments << localBranch.fullReference() + ':' + *remoteBranchName;
    } else {
        arguments << localBranch.fullReference();
    }
    if (force) {
        if (expectedRemoteId) {
            // Text that does not parse as a commit id is reported as a bug and is not sent to git
            // as the expected value.
            if (!Sha::fromHexString(*expectedRemoteId))
                return gitFailure(
                    ResultError::bug(QStringLiteral("Not a commit id: '") + *expectedRemoteId + '\''));
            // For dev seen at commit X this gives "--force-with-lease=dev:X", a lease on that one
            // name.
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
    // Settled before the monitor is updated, so a refused name or id starts no push and leaves the
    // job as it was.
    const GitResult<QStringList> pushArguments = arguments(
        remote, localBranch, remoteBranch, remoteBranchName, tags, force, setUpstream, expectedRemoteId);
    if (!pushArguments)
        return gitFailure(pushArguments.error());

    // The callbacks below hold handler by reference, and its collected text is read after the run,
    // so it has to outlive the call.
    ProcessOutputHandler handler(monitor);
    GitLfsProgressHandler lfs(monitor);
    monitor.update(0, QStringLiteral("pushing\u2026"), JobMonitorState::inProgress);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, PushCommandSupport::withReport(*pushArguments),
                   {.credentialsFor = QStringList{remote.name()}})
            .executeWithCallback(
                EnvPairs{lfs.environmentPair()}, EnvPathMode::brewAndParent,
                [&](const QString& line) { handler.stdoutLine(line); },
                [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    const QString stdErr = handler.stderrText();
    const PushPorcelain report = PushPorcelain::read(handler.fullOutput());
    if (response) {
        monitor.setSucceeded(report.outcome());
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    // A refusal in the report names the reference and the reason, so it is preferred; an
    // unresolved host comes next, and the fixed text is the last resort.
    if (const std::optional<QString> refused = report.rejection())
        monitor.setFailed(*refused);
    else
        monitor.setFailed(unresolvedHostMessage(stdErr).value_or(QStringLiteral("Push failed")));
    return gitFailure(callbackExitFailure(stdErr, handler.fullOutput()));
}
