#pragma once

// The files that a commit changed, that changed between two commits, or in which the working tree differs
// from a commit, for the commit details. The library answers for commits and ranges; one read in a
// hundred, chosen at random, asks git too and compares, so that a difference surfaces as an error. The
// working tree against a commit is read through git alone.

#include <memory>
#include <optional>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionDiffTarget.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

namespace GetRevisionChangedFilesGitCommand {

using ChangedFiles = std::vector<std::shared_ptr<const ChangedFile>>;

// Range: from src to sha; WorkingDirectory: the tracked files of the working tree against sha; any
// other target: sha against its first parent, repeated against the empty tree when git finds no parent.
GitResult<ChangedFiles> execute(const GitModule& gitModule, const RevisionDiffTarget& target,
                                const std::vector<Submodule>& submodules);

// The library's list from src (none: dst's first parent) to dst, compared with git's when the draw (0 to
// 99) is 0. The overload without a draw draws one.
GitResult<ChangedFiles> executeInternal(const GitModule& gitModule, const std::optional<Sha>& src,
                                        const Sha& dst, const std::vector<Submodule>& submodules);
GitResult<ChangedFiles> executeInternal(const GitModule& gitModule, const std::optional<Sha>& src,
                                        const Sha& dst, const std::vector<Submodule>& submodules, int draw);

// git's name-status list of the same changes, in git's order.
GitResult<ChangedFiles> executeInternalOld(const GitModule& gitModule, const std::optional<Sha>& src,
                                           const Sha& dst, const std::vector<Submodule>& submodules);

// The library list when both agree in path, change type and tree-ish pair by pair and in length; bug
// otherwise.
GitResult<ChangedFiles> compareWithGit(const ChangedFiles& library, const ChangedFiles& git);

} // namespace GetRevisionChangedFilesGitCommand
