#pragma once

// How far every local branch that tracks a remote branch is behind and ahead of it, counted by the
// library in one call for all branches that differ from their upstream.

#include <memory>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryReferences.h"
#include "Models/UpstreamStatusCache.h"

struct UpstreamBranchMatches {
    // Each tracking local branch whose upstream exists, with that remote branch.
    std::vector<std::pair<std::shared_ptr<const LocalBranch>, std::shared_ptr<const RemoteBranch>>> pairs;
    // -1/-1 for each tracking local branch whose upstream is not among the remote branches.
    QHash<QString, UpstreamStatus> missing;
};

// A merge join of the tracking local branches (sorted by upstream name) with the remote branches (sorted
// by name), both sorted and compared as plain, case-sensitive text.
UpstreamBranchMatches matchUpstreamBranches(const RepositoryReferences& references);

// Keyed by local branch full name: 0/0 where the branch and its upstream are the same commit (no library
// call for it), -1/-1 where the upstream is missing, the library's counts otherwise. Branches without an
// upstream have no entry, nor have those whose counts cannot be known (a commit of their history is lost
// or damaged; the library's failure is logged). Timed as "getUpstreamStatus".
GitResult<std::shared_ptr<const UpstreamStatusCache>>
getUpstreamStatus(const GitModule& gitModule, const RepositoryReferences& references,
                  const CommitStore& commitStore);

// Logs at error level, with both values, every branch of computed whose counts in previous are missing or
// different; branches only in previous are not logged. For counts that should have come out the same
// (every branch and upstream where it was).
void logUpstreamStatusDifferences(const UpstreamStatusCache& computed, const UpstreamStatusCache& previous);
