#pragma once

// Sets or removes the upstream of a local branch:
//   "branch --set-upstream-to <upstream> -- <branch>"
//   "branch --unset-upstream -- <branch>"
// The branch's name comes after "--", so a branch named like an option is still a name.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace BranchUpstreamGitCommand {

// upstream is the full reference of the branch to track. Canceling the job ends git; without a monitor
// the run cannot be canceled.
GitResult<> set(const GitModule& gitModule, const QString& upstream, const QString& branchName,
                JobMonitor* monitor);
GitResult<> unset(const GitModule& gitModule, const QString& branchName, JobMonitor* monitor);

} // namespace BranchUpstreamGitCommand
