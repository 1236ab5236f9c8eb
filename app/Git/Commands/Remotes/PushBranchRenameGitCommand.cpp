/*
 * Builds the single push that renames a branch on its remote and hands it to
 * PushCommandSupport::run. The leases and the refspecs are made from the same two full names, so a
 * change to how one is formed must reach the other.
 */
#include "Git/Commands/Remotes/PushBranchRenameGitCommand.h"

#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Models/GitArguments.h"

GitResult<> pushBranchRename(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                             const QString& newName, JobMonitor& monitor, const QString& expectedRemoteId) {
    if (GitResult<> refused = refuseOptionLike(remoteBranch.remote(), QStringLiteral("remote name"));
        !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(newName, QStringLiteral("branch name")); !refused)
        return refused;
    // A job canceled before it ran renames nothing.
    if (monitor.state() == JobMonitorState::canceled)
        return std::unexpected(ResultError::canceled());
    const QString heads = QStringLiteral("refs/heads/");
    const QString oldRemote = heads + remoteBranch.shortName();
    const QString newRemote = heads + newName;
    // For main seen at commit X this gives "--force-with-lease=refs/heads/main:X". Without an id
    // the colon is left out too, since a colon with nothing behind it would demand that the old
    // name be absent.
    QString oldLease = QStringLiteral("--force-with-lease=") + oldRemote;
    if (!expectedRemoteId.isEmpty())
        oldLease += QLatin1Char(':') + expectedRemoteId;
    // An empty expected value: the new name must not exist on the remote yet.
    const QString newLease = QStringLiteral("--force-with-lease=") + newRemote + QLatin1Char(':');
    return PushCommandSupport::run(
        gitModule, remoteBranch.remote(),
        {QStringLiteral("push"), QStringLiteral("--atomic"), oldLease, newLease, remoteBranch.remote(),
         remoteBranch.fullReference() + QLatin1Char(':') + newRemote, QLatin1Char(':') + oldRemote},
        true, monitor);
}
