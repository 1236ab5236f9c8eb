#pragma once

// Finishing a lean branch: the checks that it is in step with its upstream and the main branch, and the
// job that merges it into the local main (the local main fast-forwarded to its upstream first when only
// the upstream moved on, then checked out, then the merge: "--no-ff", except for a branch of one commit
// when the repository allows fast-forwards, then the submodules). Blocks on the job's thread; the checks
// run wherever the caller is, over one references snapshot.

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"

// The branches a finish works with; a missing one is null.
struct FinishBranches {
    std::shared_ptr<const LocalBranch> current;
    std::shared_ptr<const RemoteBranch> currentUpstream;
    std::shared_ptr<const LocalBranch> localMain;
    std::shared_ptr<const RemoteBranch> mainUpstream;
    std::shared_ptr<const Branch> main;
};

// What the finish job does.
struct FinishPlan {
    std::shared_ptr<const LocalBranch> current;
    std::shared_ptr<const LocalBranch> localMain;
    std::shared_ptr<const RemoteBranch> mainUpstream;
    bool fastForwardMain = false;
    // The commits of the current branch that the local main lacks.
    int64_t commitCount = 0;
    bool noFastForward = false;
    std::optional<QString> signingKey;
};

namespace LeanBranchingFinishRun {

FinishBranches branches(const GitModule& gitModule, const RepositoryReferences& references,
                        const std::optional<QString>& configuredMain, const CommitStore& commitStore);

// Why the branch cannot be finished now ("You must sync 'x' first" and the like, or a failed count's
// description); none when it can. A missing branch gives an empty text.
std::optional<QString> problem(const GitModule& gitModule, const FinishBranches& branches,
                               const CommitStore& commitStore);

// The plan at submit, or the error that ends the sheet: the local main diverged from its upstream, or
// the local main has commits that the branch lacks.
GitResult<FinishPlan> plan(const GitModule& gitModule, const FinishBranches& branches, bool noFastForward,
                           std::optional<QString> signingKey, const CommitStore& commitStore);

// fastForward for a branch of one commit unless the repository forbids it, else noFastForward.
MergeType mergeType(const FinishPlan& plan);

// The job; status is told each in-progress text.
GitResult<> run(const GitModule& gitModule, const FinishPlan& plan, const SubmodulesToUpdate& submodules,
                const std::function<void(const QString&)>& status, JobMonitor& monitor);

} // namespace LeanBranchingFinishRun
