#pragma once

// Which branch lean branching works against: the local main (the configured branch, else "develop",
// "main" or "master") and the main branch, which is the local main or its upstream when only the upstream
// has commits the other lacks. Read over one references snapshot; the toolbar, the commit list, the
// worktree sheet and the lean-branching sheets and sync all ask here.

#include <memory>
#include <optional>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"
#include "Models/UpstreamStatusCache.h"

namespace LeanBranchingMainBranch {

// The first local branch named configuredName, else the first named "develop", "main", "master"; none
// when there is no such branch.
std::shared_ptr<const LocalBranch> localMain(const RepositoryReferences& references,
                                             const std::optional<QString>& configuredName);

// The remote branch that branch's upstream names; none without upstream or when no such branch is known.
std::shared_ptr<const RemoteBranch> upstream(const RepositoryReferences& references,
                                             const LocalBranch& branch);

// The local main, or its upstream when the local main has no commit that the upstream lacks. None without
// a local main or when the counts cannot be had (logged).
std::shared_ptr<const Branch> mainBranch(const GitModule& gitModule, const RepositoryReferences& references,
                                         const std::optional<QString>& configuredName,
                                         const CommitStore& commitStore);
// The same from the counts the snapshot already holds (no walk of the history, for menus): none when the
// local main's counts against its upstream are not among them.
std::shared_ptr<const Branch> mainBranch(const RepositoryReferences& references,
                                         const std::optional<QString>& configuredName,
                                         const UpstreamStatusCache& upstreamCounts);

// Whether branch may be synced with the main branch: refused while the local main and its upstream have
// both gone their own way ("'main' is not in sync with 'origin/main'. You must checkout and sync 'main'
// first."), or with the count's failure. Only behind or only ahead is accepted, and so is the local main
// itself or a local main without upstream. Asked over the snapshot when the sync is chosen and again over
// the references the sync starts from.
GitResult<> checkLocalMainInSync(const GitModule& gitModule, const RepositoryReferences& references,
                                 const LocalBranch& localMain, const LocalBranch& branch,
                                 const CommitStore& commitStore);

} // namespace LeanBranchingMainBranch
