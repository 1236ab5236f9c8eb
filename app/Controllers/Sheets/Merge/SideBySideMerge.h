#pragma once

// The git side of the side-by-side merge sheet, without widgets: reading a conflicted file into the
// merger's model (or finding that it is not text and only one whole version can be taken), whether the
// merge may be submitted, and writing the result back. The git steps run on a job's thread; the model is
// handed to the main thread afterwards.

#include <memory>
#include <optional>

#include <QString>

#include "Git/Commands/Merge/GetMergeConflictDiffGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnmergedFileVersionType.h"
#include "Git/Merge/MergeConflict.h"
#include "Models/ChangedFile.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "UI/Merge/MergerContentController.h"

struct LoadedMergeConflict {
    MergeMode mode = MergeMode::text;
    // Binary mode: the conflicted file as the application reads it (a binary, submodule or large-file
    // pointer conflict), for the file merge view and for resolving a submodule.
    std::shared_ptr<const UnmergedDiffContent> content;
    // Text mode: the model, and how its text is encoded again.
    std::shared_ptr<MergeConflict> model;
    MergeConflictText::Encoding encoding = MergeConflictText::Encoding::utf8;
};

namespace SideBySideMerge {

// The kind of the file's unmerged content decides: text is parsed into the merger's model; a binary file, a
// submodule and a large-file pointer can only be settled by one whole side (a pointer merged as text could
// stage a broken pointer). None when the file is no longer conflicted or its conflict text cannot be parsed
// (logged as "cannot parse merge conflict for '<path>'").
GitResult<std::optional<LoadedMergeConflict>> load(const std::shared_ptr<const GitModule>& gitModule,
                                                   const ChangedFile& file);

// Text: every conflict has a result line. Binary: exactly one side is chosen. No mode: false.
bool canSubmit(std::optional<MergeMode> mode, const MergeConflict* model, bool localChosen,
               bool remoteChosen);

// Writes the merged text (the model's resultText()) in the file's encoding and stages it.
GitResult<> resolveText(const GitModule& gitModule, const ChangedFile& file, const QString& mergedText,
                        MergeConflictText::Encoding encoding);
// Takes one whole version (or removes the file when that side deleted it). A submodule takes the commit of
// that side (content: its unmerged content, whose pair of commits names them).
GitResult<> resolveWithVersion(const GitModule& gitModule, const ChangedFile& file,
                               UnmergedFileVersionType version,
                               const std::shared_ptr<const UnmergedDiffContent>& content = nullptr);

} // namespace SideBySideMerge
