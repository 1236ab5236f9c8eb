#pragma once

// The rules that tell a Git LFS pointer: a pointer file alone, and the two pointers a diff of a pointer file
// shows.

#include <optional>
#include <utility>

#include <QString>

#include "Models/LfsPointer.h"

namespace LfsPointerRules {

using LfsPointerPair = std::pair<std::optional<LfsPointer>, std::optional<LfsPointer>>;

// The old and the new pointer that a diff text of at most 3,072 characters shows; unmerged reads the
// two-column prefixes of a combined diff first. None for other texts, or when a size is not a number.
std::optional<LfsPointerPair> lfsPointerPair(const QString& diff, bool unmerged);

// The first line of every pointer file, as its format has it (without a line feed).
const QString& versionLine();

// 121 to 1023 UTF-16 units holding the pointer version line and "oid sha256:".
bool isLfsPointer(const QString& text);
// The pointer of a pointer file's three lines; none for any other layout.
std::optional<LfsPointer> parseLfsPointer(const QString& output);

} // namespace LfsPointerRules
