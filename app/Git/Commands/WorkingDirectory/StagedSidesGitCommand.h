#pragma once

// The two versions that a staged file's diff compares, told without reading either of them: git's raw
// diff of the index against HEAD (or, for the commit that an amend would make, against HEAD's parent) for
// the file's paths, which names each side by its mode and object id and reads nothing but trees and the
// index. The same text means the same two versions, and so the same diff: a diff read from them need not
// be read again. Synchronous; for a job thread.

#include <optional>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"

namespace StagedSidesGitCommand {

// git's record of the sides ("diff-index --cached --raw --full-index --no-renames -z"), against the empty
// tree when HEAD (or its parent) is not there, as the diff itself is read then; none when git fails.
std::optional<QString> execute(const GitModule& gitModule, const ChangedFile& file, bool againstHeadParent);

} // namespace StagedSidesGitCommand
