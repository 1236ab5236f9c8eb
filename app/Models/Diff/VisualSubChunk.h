#pragma once

// The display lines of one change group of a hunk. Line ranges index the owning VisualChunk's lines, not
// display line numbers; the kind a side-by-side column does not show is an empty range where it would
// stand. Holds its SubChunk through a pointer that shares the ownership of the Diff.

#include <cstdint>
#include <memory>
#include <vector>

#include "Models/Diff/CharRange.h"
#include "Models/SubChunk.h"

struct VisualSubChunk {
    // Every line of the group, pragma and alignment lines included.
    CharRange charRange;
    IndexRange preContextLines;
    // Never holds a pragma line.
    IndexRange deletedLines;
    // Never holds a pragma line.
    IndexRange addedLines;
    IndexRange postContextLines;
    // The pragma lines of the group, in order.
    std::vector<int64_t> pragmeLines;
    std::shared_ptr<const SubChunk> node;
};
