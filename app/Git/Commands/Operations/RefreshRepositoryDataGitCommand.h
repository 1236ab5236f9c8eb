#pragma once

// Builds the next RepositoryData snapshot of one open repository on the refresh job's thread. Only what
// the requested Subdomain bits, or a changed file, call for is read; every other part is taken over from
// the previous snapshot as the very same object, and when nothing differs at all the previous snapshot
// object itself comes back, which the caller takes as "unchanged".

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryData.h"
#include "Models/Subdomain.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/UserDefaults.h"

namespace RefreshRepositoryDataGitCommand {

// previousData is none on the first load, when every part is read. Canceling the monitor ends the
// refresh at its next check (or inside the commit fetch) with canceled. Reads "maxCommitCount" and
// "useTopologicalCommitOrder" from defaults and sets "showWorktrees" there when worktrees are found.
// Timed as "RefreshRepositoryDataGitCommand".
//
// On a first load (no previous snapshot, or one whose history was still loading) with partial set, the
// snapshot is also handed out before it is complete, on this thread: first without commits (unless the
// previous one already shows some), then with the walk's first batch when more batches follow; both have
// historyLoading set. The returned snapshot is the complete one.
GitResult<std::shared_ptr<const RepositoryData>> execute(
    const GitModule& gitModule, bool showReflog, const std::shared_ptr<const RepositoryData>& previousData,
    const std::vector<OidHandle>& requiredHandles, Subdomain subdomains,
    const RepositoryConfig& repositoryConfig, const WorktreeConfig& worktreeConfig,
    const CommitStore& commitStore, JobMonitor& monitor, UserDefaults& defaults = UserDefaults::standard(),
    const std::function<void(std::shared_ptr<const RepositoryData> partial)>& partial = {});

// The submodules ".gitmodules" lists, with the time of the file; none (and no time) when it is missing or
// does not read. This is what a snapshot without a previous one to take them from holds.
std::shared_ptr<const SubmoduleStorage> readSubmoduleStorage(const GitModule& gitModule);

// The full name of the branch being rebased: "head-name" of "rebase-merge", then of "rebase-apply", in
// the git directory of the open working tree, when it names a branch.
std::optional<QString> readRebasedBranchName(const GitModule& gitModule);

// 40 characters, each 0 to 9 or a to f.
bool isLowercaseHexString(const QString& text);

} // namespace RefreshRepositoryDataGitCommand
