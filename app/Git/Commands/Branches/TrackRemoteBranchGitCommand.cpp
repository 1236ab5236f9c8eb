/*
 * Creates a local branch that follows a remote one and checks it out in a single git run, then
 * leaves the reading of the result to newBranchCheckoutOutcome().
 */
#include "Git/Commands/Branches/TrackRemoteBranchGitCommand.h"

#include "Git/Commands/Branches/NewBranchCheckoutOutcome.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

QStringList TrackRemoteBranchGitCommand::arguments(const QString& localName, const QString& remoteBranchName,
                                                   bool force) {
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--track"), QStringLiteral("-b"),
                          localName, remoteBranchName};
    if (force)
        arguments.append(QStringLiteral("--force"));
    // Marks the end of the revisions, so that a remote branch name that is also a file's name is
    // not taken for a path.
    arguments.append(QStringLiteral("--"));
    return arguments;
}

GitResult<> TrackRemoteBranchGitCommand::execute(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                                                 const QString& localName, bool force, JobMonitor& monitor) {
    // Both names stand before the "--", where git could still read a leading dash as an option, so
    // such names are refused before the run.
    if (GitResult<> refused = refuseOptionLike(localName, QStringLiteral("branch name")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(remoteBranch.name(), QStringLiteral("remote branch"));
        !refused)
        return refused;
    // Git LFS downloads the branch's files during the checkout, from the branch's remote.
    const GitRequest request = gitRequest(gitModule, arguments(localName, remoteBranch.name(), force),
                                          {.credentialsFor = QStringList{remoteBranch.remote()}});
    return newBranchCheckoutOutcome(request.execute(false, &monitor), monitor);
}
