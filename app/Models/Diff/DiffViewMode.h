#pragma once

// The layout a diff text is built for: one column of the side-by-side pair, or the single column of the
// split layout in which the deleted lines of a change are followed by its added lines.

#include <cstdint>

enum class DiffViewMode : uint8_t {
    // The old column: context and deleted lines, padded where the new side has more lines.
    sideBySideOld = 0,
    // The new column: context and added lines, padded where the old side has more lines.
    sideBySideNew = 1,
    split = 2,
};
