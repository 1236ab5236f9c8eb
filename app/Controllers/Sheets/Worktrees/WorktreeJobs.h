#pragma once

// The headless part of the create-worktree, remove-worktree and add-submodule sheets and of the submodule
// update and removal: the checks of a new worktree's branch name, the start branch offered first, the
// final-path hint of a submodule, the names of the jobs, and each sheet's git steps, run on a job's thread.
// Paths and names from the user go to git after "--". No widget is touched here.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Controllers/Sheets/SheetStatus.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

namespace WorktreeJobs {

// Shows a step's text; may be empty.
using StatusCallback = std::function<void(const QString&)>;

// The branch a new worktree starts from at first: mainBranch (the lean-branching main branch) when there
// is one of that name, else "develop", "main", "master", else the first branch; none without branches.
std::shared_ptr<const LocalBranch>
startBranch(const std::vector<std::shared_ptr<const LocalBranch>>& branches,
            const std::optional<QString>& mainBranch);

// Why a new worktree's branch name cannot be used, with the status kind to show it in; none for a usable
// name. An empty name has no message (an empty text with kind idle).
struct NameProblem {
    SheetStatus kind;
    QString message;
};
std::optional<NameProblem> newBranchProblem(const QString& name, const RepositoryWorktrees* worktrees,
                                            const std::vector<std::shared_ptr<const LocalBranch>>& branches);

struct CreateWorktreeRequest {
    // Absolute.
    QString path;
    // As typed.
    QString branchName;
    Sha startPoint;
    // Copied to the new worktree without the draft message.
    bool copySettings = true;
    SubmodulesToUpdate submodules;
};

// "worktree add -b <name> -- <path> <start>", then the new worktree's repository with copied settings and
// updated submodules. The monitor says "Create worktree failed" when git fails.
GitResult<std::shared_ptr<const GitModule>> createWorktree(JobMonitor& monitor, const GitModule& gitModule,
                                                           const CreateWorktreeRequest& request,
                                                           const StatusCallback& status);

// The hint under the submodule folder field: "/" and the folder below the repository's root ("/" alone
// for none); the absolute path is the tool tip.
struct FinalPathHint {
    QString text;
    QString toolTip;
};
FinalPathHint finalPathHint(const QString& folderText, const QString& repositoryPath);

// "submodule add --force --progress -- <url> <folder>", then, with update, every submodule's update.
GitResult<> addSubmodule(JobMonitor& monitor, const GitModule& gitModule, const QString& url,
                         const QString& folder, bool update, const StatusCallback& status);

// "Updating submodule" and the last path component for one submodule; "Updating <k> submodules" and
// "<k> submodules" otherwise.
QString updateJobName(const std::vector<Submodule>& submodules);
QString updateJobMessage(const std::vector<Submodule>& submodules);
// "Update '<path>'" for one, "Update <k> submodules" otherwise.
QString updateMenuTitle(const std::vector<Submodule>& submodules);

} // namespace WorktreeJobs
