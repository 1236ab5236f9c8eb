#pragma once

// What a file diff view needs beyond a plain text diff: the tests that pick how a parsed diff is shown
// (pointer text of a large-file store, an SVG image, a diff too large to lay out), the readers of the ids
// and pointers written in a submodule's or a pointer file's diff, and the loaders that turn the diff of a
// binary file or a submodule into the content its view shows. The loaders run on a job's thread, check
// the job's monitor between reads and return canceled once it is canceled; the tests are pure functions.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <QString>

#include "Git/LongLineDiffs.h"
#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/Diff.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/LfsPointer.h"
#include "Models/SubChunk.h"

namespace DiffContentLoading {

// Above this many characters over all lines a parsed diff is not laid out until the user asks; plain diff
// text longer than this many UTF-16 units is not even parsed.
inline constexpr int64_t largeDiffLimit = 1048576;
// The byte count of either version above which a binary file's bytes are not read for display: a view
// of images or bytes has no use for more, and reading more would hold the whole file in memory.
inline constexpr int64_t displayedBlobSizeLimit = 52428800;

// The diff holds one to six lines, the first one the version line of a pointer file.
bool isLfsPointerText(const Diff& diff);
// The path ends with ".svg" (case-sensitive) and the diff is no pointer text.
bool isSvgImage(const ChangedFile& changedFile, const Diff* diff);
// Minified, or more than largeDiffLimit characters (user-perceived) over all lines.
bool isLargeDiff(const Diff& diff);

// The pointer of a pointer file from its id line ("oid sha256:…") and its size line ("size …"); none when
// either is not of that shape or the size is no signed 64-bit decimal.
std::optional<LfsPointer> parseLfsPointer(const QString& oidLine, const QString& sizeLine);
using LfsPointerPair = std::pair<std::optional<LfsPointer>, std::optional<LfsPointer>>;
// The old and new pointers of a pointer file's diff; none when the first hunk's shape is not one of a
// changed id, a changed id and size, an added or a deleted pointer file.
std::optional<LfsPointerPair> asLfsContent(const Diff& diff);

// The commit id on the line at range's lower bound ("Subproject commit " and 40 digits, anything after
// them ignored); no id for an absent or empty range, parseError for any other line.
GitResult<std::optional<Sha>> parseSubmoduleSha(const Diff& diff, const std::optional<IndexRange>& range);

// Both versions' bytes. The new side is the working-tree file for an untracked, ignored or unstaged file
// (absent when it does not exist), the stored blob otherwise. Either side over displayedBlobSizeLimit
// fails with changesAreTooLarge and its size.
GitResult<std::shared_ptr<const DiffContent>>
loadBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                      const std::shared_ptr<const ChangedFile>& changedFile, const JobMonitor& monitor);
// Only the sizes of both versions.
GitResult<std::shared_ptr<const DiffContent>>
loadUnknownBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                             const std::shared_ptr<const ChangedFile>& changedFile,
                             const JobMonitor& monitor);
// The commits, references and counts of a submodule change, read in the submodule under the parent's
// folder.
GitResult<std::shared_ptr<const DiffContent>>
loadSubmoduleDiffContent(const Diff& diff, const GitModule& gitModule,
                         const std::shared_ptr<const ChangedFile>& changedFile, const JobMonitor& monitor);

// The same loads from the two ids (old, new) already known.
GitResult<std::shared_ptr<const DiffContent>>
loadBinaryDiffContent(const std::pair<Sha, Sha>& ids, const GitModule& gitModule,
                      const std::shared_ptr<const ChangedFile>& changedFile, const JobMonitor& monitor);
GitResult<std::shared_ptr<const DiffContent>>
loadUnknownBinaryDiffContent(const std::pair<Sha, Sha>& ids, const GitModule& gitModule,
                             const std::shared_ptr<const ChangedFile>& changedFile,
                             const JobMonitor& monitor);

// The two sides' blob ids of a conflicted binary file, from the one "id,id" pair in git's text of the
// unmerged file; parseError "Can't find src/dst in binary diff" without exactly one pair.
GitResult<std::pair<Sha, Sha>> unmergedBinaryIds(const QString& diffString);
// The local and remote pointers of a conflicted pointer file, from git's combined diff of it; none when
// neither side holds a pointer.
std::optional<LfsPointerPair> unmergedLfsPointers(const QString& diffString);
// The commits between the two sides of a conflicted submodule (never its uncommitted paths); parseError
// "Can't find src/dst in submodule merge diff" when the text names no pair of commits.
GitResult<std::shared_ptr<const DiffContent>> loadSubmoduleMergeContent(const UnmergedDiffContent& content,
                                                                        const GitModule& gitModule,
                                                                        const JobMonitor& monitor);

} // namespace DiffContentLoading
