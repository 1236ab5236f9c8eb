#pragma once

// The headless part of the create-worktree, remove-worktree and add-submodule sheets and of the submodule
// update and removal: the checks of a new worktree's branch name, the start branch offered first, the
// final-path hint of a submodule and the names of the jobs. Their git steps are WorktreeOperations. No
// widget is touched here.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Controllers/SheetFramework/SheetStatus.h"
#include "Models/Reference.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

namespace WorktreeSheetSupport {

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

// The hint under the submodule folder field: "/" and the folder below the repository's root ("/" alone
// for none); the absolute path is the tool tip.
struct FinalPathHint {
    QString text;
    QString toolTip;
};
FinalPathHint finalPathHint(const QString& folderText, const QString& repositoryPath);

// "Updating submodule" and the last path component for one submodule; "Updating <k> submodules" and
// "<k> submodules" otherwise.
QString updateJobName(const std::vector<Submodule>& submodules);
QString updateJobMessage(const std::vector<Submodule>& submodules);
// "Update '<path>'" for one, "Update <k> submodules" otherwise.
QString updateMenuTitle(const std::vector<Submodule>& submodules);

} // namespace WorktreeSheetSupport
