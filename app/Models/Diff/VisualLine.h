#pragma once

// One display line of a built diff text: its kind, the characters it takes (with its line feed), its line
// number in the whole text and, for lines that show a line of the patch, that line's index into the
// Diff's lines.

#include <cstdint>
#include <optional>

#include "Models/Diff/CharRange.h"

struct VisualLine {
    enum class LineType : uint8_t {
        context = 0,
        deleted = 1,
        added = 2,
        // An empty filler line of the side-by-side layouts.
        alignment = 3,
        // The "No newline at end of file" note.
        pragma = 4,
    };

    LineType type = LineType::context;
    CharRange charRange;
    // 0-based over the whole text; header and hunk header lines count.
    int64_t lineNumber = 0;
    // Absent for alignment and pragma lines.
    std::optional<int64_t> nodeIndex;

    friend bool operator==(const VisualLine&, const VisualLine&) = default;
};
