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
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "UI/Merge/MergerContentController.h"

struct LoadedMergeConflict {
    MergeMode mode = MergeMode::text;
    // Text mode: the model, and how its text is encoded again.
    std::shared_ptr<MergeConflict> model;
    MergeConflictText::Encoding encoding = MergeConflictText::Encoding::utf8;
};

namespace SideBySideMerge {

// None when the file is no longer conflicted or its conflict text cannot be parsed (logged as
// "cannot parse merge conflict for '<path>'").
GitResult<std::optional<LoadedMergeConflict>> load(const GitModule& gitModule, const ChangedFile& file);

// Text: every conflict has a result line. Binary: exactly one side is chosen. No mode: false.
bool canSubmit(std::optional<MergeMode> mode, const MergeConflict* model, bool localChosen,
               bool remoteChosen);

// Writes the merged text (the model's resultText()) in the file's encoding and stages it.
GitResult<> resolveText(const GitModule& gitModule, const ChangedFile& file, const QString& mergedText,
                        MergeConflictText::Encoding encoding);
// Takes one whole version (or removes the file when that side deleted it).
GitResult<> resolveWithVersion(const GitModule& gitModule, const ChangedFile& file,
                               UnmergedFileVersionType version);

} // namespace SideBySideMerge
