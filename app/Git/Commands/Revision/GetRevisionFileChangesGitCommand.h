#pragma once

// Reading the changes of one file of a commit; here the Git LFS pointer pair inside a diff text, which the
// working-directory diff reader uses to tell a conflicted pointer file.

#include <optional>
#include <utility>

#include <QString>

#include "Models/LfsPointer.h"

namespace GetRevisionFileChangesGitCommand {

using LfsPointerPair = std::pair<std::optional<LfsPointer>, std::optional<LfsPointer>>;

// The old and the new pointer that a diff text of at most 3,072 characters shows; unmerged reads the
// two-column prefixes of a combined diff first. None for other texts, or when a size is not a number.
std::optional<LfsPointerPair> lfsPointerPair(const QString& diff, bool unmerged);

} // namespace GetRevisionFileChangesGitCommand
