#pragma once

// Adds a linked worktree at path (absolute) with one of three checkouts:
//   "worktree add -- <path> <local branch>"                          (an existing branch)
//   "worktree add --track -b <new branch> -- <path> <remote branch>"  (a new branch tracking a remote one)
//   "worktree add -b <new branch> -- <path> <commit id>"              (a new branch at a commit)
// Each blocks until git has finished; canceling the job ends git. A new branch's name is the caller's to
// check (it comes before "--").

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace AddWorktreeGitCommand {

GitResult<> checkOut(const GitModule& gitModule, const QString& path, const QString& localBranchName,
                     JobMonitor& monitor);
GitResult<> trackRemote(const GitModule& gitModule, const QString& path, const QString& newBranchName,
                        const QString& remoteBranchName, JobMonitor& monitor);
GitResult<> newBranch(const GitModule& gitModule, const QString& path, const QString& branchName,
                      const Sha& startPoint, JobMonitor& monitor);

} // namespace AddWorktreeGitCommand
