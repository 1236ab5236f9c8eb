#pragma once

// Deletes local branches in one "git branch --delete [--force] -- <names>", and counts beforehand the
// commits that deleting them would leave to the reflog alone.

#include <memory>
#include <vector>

#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

namespace DeleteBranchesGitCommand {

// The commits reachable from tips (full references) and from no other reference of this worktree
// (branch, remote-tracking branch, tag, stash) nor from its HEAD; the references in excluded (full names,
// the tips among them as a rule) do not count as keeping commits. The HEADs of other worktrees do not
// count either, since the worktree of a deleted branch may go with it.
GitResult<int> lostCommitCount(const GitModule& gitModule, const QStringList& tips,
                               const QStringList& excluded);

// Deletes the branches, by force when force is set. Without force, a branch that git keeps only because
// it is not merged into HEAD (its commits being on another branch, as the caller made sure) is deleted by
// force in a second run. Canceling the job ends git.
GitResult<> execute(const GitModule& gitModule,
                    const std::vector<std::shared_ptr<const LocalBranch>>& branches, bool force,
                    JobMonitor& monitor);

} // namespace DeleteBranchesGitCommand
