#pragma once

// What amending the last commit would commit: every change between HEAD's parent and the index. git
// answers; one read in a hundred, chosen at random, is also made through the library and the two lists
// are compared, so that a difference between them surfaces as an error. Also the parser of git's
// NUL-separated raw diff records, which the commit changed-files reader shares.

#include <memory>
#include <vector>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"

namespace GetWorkingDirectoryChangedFilesGitCommand {

using ChangedFiles = std::vector<std::shared_ptr<const ChangedFile>>;

GitResult<ChangedFiles> execute(const GitModule& gitModule, const std::vector<Submodule>& submodules);
// The same with the draw given (0 to 99; 0 makes the library read and the comparison).
GitResult<ChangedFiles> execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                int draw);

// "diff-index --cached HEAD^", repeated against the empty tree when HEAD has no parent.
GitResult<ChangedFiles> executeGit(const GitModule& gitModule, const std::vector<Submodule>& submodules);
// The library's list of the same changes, sorted.
GitResult<ChangedFiles> executeBt(const GitModule& gitModule, const std::vector<Submodule>& submodules);
// The git list when both agree in path, change type and tree-ish pair by pair and in length; bug otherwise.
GitResult<ChangedFiles> compareWithLibrary(const ChangedFiles& git, const ChangedFiles& library);

// The records of "diff-index -z" (or "diff-tree -z"), sorted, each with the old side's object id and mode
// (the version the record changed). Never fails: an unmerged record is skipped
// and a header that does not parse ends the parse, both with a warning.
ChangedFiles parseChangedFiles(const QString& output, const std::vector<Submodule>& submodules);

} // namespace GetWorkingDirectoryChangedFilesGitCommand
