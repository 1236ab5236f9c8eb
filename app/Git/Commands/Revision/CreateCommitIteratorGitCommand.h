#pragma once

// Starts the library's walk of the commit list from a repository's references.

#include <memory>
#include <vector>

#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/ReferenceStorage.h"
#include "Models/Sha.h"

namespace CreateCommitIteratorGitCommand {

// The walk from every local branch, remote branch (a remote's own HEAD left out), tag and HEAD, in
// date order unless useTopologicalOrder; with includeReflogs the reflogs' commits are added. Without a
// commit-graph this reads the whole history, which canceling monitor stops. Timed as
// "bt CreateCommitIteratorGitCommand".
GitResult<std::shared_ptr<CommitIterator>> execute(const GitModule& gitModule,
                                                   const ReferenceStorage& references,
                                                   bool useTopologicalOrder, bool includeReflogs,
                                                   const CommitStore& commitStore, JobMonitor& monitor);

// The starting commits in that order: local branches, remote branches, tags, then HEAD's commit.
std::vector<Sha> startingCommits(const ReferenceStorage& references, const CommitStore& commitStore);

} // namespace CreateCommitIteratorGitCommand
