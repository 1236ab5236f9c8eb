#pragma once

// The display lines of one hunk: the characters it takes with and without its header line, its lines in
// display order, its change groups, and its custom hunks, the pieces a stage bar acts on (runs of changes
// with up to two context lines on each side, split wherever four or more context lines separate two
// changes). Holds its Chunk through a pointer that shares the ownership of the Diff.

#include <memory>
#include <optional>
#include <vector>

#include "Models/Chunk.h"
#include "Models/Diff/CharRange.h"
#include "Models/Diff/VisualLine.h"
#include "Models/Diff/VisualSubChunk.h"

struct VisualChunk {
    // From the hunk header line (or the first content line without one) to the end of the last line.
    CharRange charRange;
    // The content lines only.
    CharRange innerCharRange;
    // The hunk header line with its line feed; absent in a text of an entire file.
    std::optional<CharRange> headerCharRange;
    std::vector<VisualLine> visualLines;
    // Ranges of indexes into visualLines; they never overlap.
    std::vector<IndexRange> customHunks;
    std::vector<VisualSubChunk> visualSubChunks;
    std::shared_ptr<const Chunk> node;

    // The custom hunks of a hunk's display lines.
    static std::vector<IndexRange> makeCustomHunks(const std::vector<VisualLine>& lines);

    // Equal ranges, custom hunks and line counts, and the same Chunk object; the lines and change groups
    // themselves are not compared.
    friend bool operator==(const VisualChunk& left, const VisualChunk& right);
};
