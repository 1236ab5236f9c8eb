/*
 * Sends one refspec, given as text, to a remote through PushCommandSupport::run, after both the
 * remote's name and the refspec have been checked.
 */
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"

#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Models/GitArguments.h"

GitResult<> PushRefspecGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                           const QString& refspec, JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(refspec, QStringLiteral("refspec")); !refused)
        return refused;
    // The false makes run use exitFailure, so a non-zero exit that is no connection error carries
    // git's standard error alone.
    return PushCommandSupport::run(gitModule, remote.name(),
                                   {QStringLiteral("push"), remote.name(), refspec,
                                    QStringLiteral("--progress"), QStringLiteral("--verbose")},
                                   false, monitor);
}
