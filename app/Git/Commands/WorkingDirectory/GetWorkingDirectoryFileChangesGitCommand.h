#pragma once

// The diff of one changed file of the working directory (unstaged, staged, untracked, conflicted, or
// against a commit) for the file diff views, and the raw patch text of files for export. Runs git alone,
// with the fixed path prefixes that the patch parser strips. Stateless and synchronous; any thread.

#include <memory>
#include <vector>

#include <QString>

#include "Git/Commands/WorkingDirectory/WorkingDirectoryRevisionDiffTarget.h"
#include "Models/ChangedFile.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace GetWorkingDirectoryFileChangesGitCommand {

// Untracked and ignored files above this many bytes are not diffed unless asked for.
inline constexpr int64_t largeUntrackedFileLimit = 5242880;

// A ParsedDiffContent, or an UnmergedDiffContent for a conflict that is not resolved yet. A large
// untracked-like file that is not an image fails with changesAreTooLarge unless loadLargeUntrackedFiles.
GitResult<std::shared_ptr<const DiffContent>> executeInternal(
    const std::shared_ptr<const GitModule>& gitModule, const std::shared_ptr<const ChangedFile>& changedFile,
    const WorkingDirectoryRevisionDiffTarget* revisionTarget, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, bool loadLargeUntrackedFiles, bool resolvedConflict);

// git's patch of the file, binary changes included, that git's apply command takes.
GitResult<QString> getChangesAsBinaryPatchInternal(const GitModule& gitModule, const ChangedFile& changedFile,
                                                   bool amend, const std::optional<QString>& srcRevision);

// The patches of all files in list order, joined with nothing between them.
GitResult<QString>
getChangesAsBinaryPatch(const GitModule& gitModule,
                        const std::vector<std::shared_ptr<const ChangedFile>>& changedFiles, bool amend);

} // namespace GetWorkingDirectoryFileChangesGitCommand
