#pragma once

// Makes a local branch that tracks a remote branch and checks it out, in one git run:
//   "checkout --track -b <local name> <remote/branch> [--force] --"
// A refusal because local changes would be overwritten fails with checkoutLocalChangesWouldBeOverwritten;
// a success leaves "Switched to branch '<name>'" as the job's message.

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

namespace TrackRemoteBranchGitCommand {

QStringList arguments(const QString& localName, const QString& remoteBranchName, bool force);

// Blocks until git has finished. A name that begins with "-" is refused before git runs.
GitResult<> execute(const GitModule& gitModule, const RemoteBranch& remoteBranch, const QString& localName,
                    bool force, JobMonitor& monitor);

} // namespace TrackRemoteBranchGitCommand
