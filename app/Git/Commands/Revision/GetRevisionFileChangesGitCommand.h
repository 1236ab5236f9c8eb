#pragma once

// The changes of one file in a commit, between the two ends of a range, or between the working directory
// and a commit, parsed for the file diff views; and both versions of a binary file. The rules that tell a
// Git LFS pointer file (Git/LfsPointerRules.h) are reachable here too.

#include <memory>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "Git/LfsPointerRules.h"
#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionDiffTarget.h"

namespace GetRevisionFileChangesGitCommand {

using LfsPointerRules::isLfsPointer;
using LfsPointerRules::LfsPointerPair;
using LfsPointerRules::lfsPointerPair;
using LfsPointerRules::parseLfsPointer;

inline std::optional<LfsPointerPair> parseLfsPointers(const QString& diff, bool unmerged) {
    return lfsPointerPair(diff, unmerged);
}

// Always a ParsedDiffContent on success. A one-commit target whose commit has no parent is diffed against
// the empty tree without asking git for the parent first. Unless loadLargeFiles, a file that is no image
// and either of whose stored versions is larger than the working directory's limit for large files is
// not diffed: it fails with changesAreTooLarge and that version's size, read from the trees alone.
GitResult<std::shared_ptr<const DiffContent>>
execute(const std::shared_ptr<const GitModule>& gitModule, const RevisionDiffTarget& target,
        const std::shared_ptr<const ChangedFile>& changedFile, int contextSize, bool ignoreWhitespaces,
        bool showEntireFile, JobMonitor& monitor, bool loadLargeFiles = false);

// The file between the revision texts src (old) and dst (new).
GitResult<std::shared_ptr<const DiffContent>>
executeInternal(const std::shared_ptr<const GitModule>& gitModule, const QString& src, const QString& dst,
                const std::shared_ptr<const ChangedFile>& changedFile, int contextSize,
                bool ignoreWhitespaces, bool showEntireFile, JobMonitor& monitor);

// The arguments of that diff, paths last after "--" (the new path, then an old one).
QStringList diffArguments(const QString& src, const QString& dst, const ChangedFile& changedFile,
                          int contextSize, bool ignoreWhitespaces, bool showEntireFile);

// Both versions at revision (new) and baseRevision (old; revision + "~" when none): LFS pointers when
// either is a pointer file, else the raw bytes. Never fails; a side git cannot show is none.
GitResult<std::shared_ptr<const DiffContent>>
executeBinary(const GitModule& gitModule, const std::shared_ptr<const ChangedFile>& changedFile,
              const QString& revision, const std::optional<QString>& baseRevision);

} // namespace GetRevisionFileChangesGitCommand
