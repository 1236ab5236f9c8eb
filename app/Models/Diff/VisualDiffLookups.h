#pragma once

// Look-ups on a built diff text by character position: the hunk and the custom hunk (the piece a stage bar
// acts on) at a position, a custom hunk's characters, the starts of the change blocks that change
// navigation steps through, and the file line a position stands for. Hunks and custom hunks lie in text
// order without overlapping, so the look-ups are binary searches.

#include <cstdint>
#include <optional>

#include "Models/Diff/CharRange.h"
#include "Models/Diff/VisualDiff.h"

// The index into visualChunks of the hunk whose characters hold position; none outside every hunk.
std::optional<size_t> visualChunkIndex(const VisualDiff& visualDiff, int64_t position);
// The hunk whose characters hold position; none outside every hunk.
const VisualChunk* visualChunk(const VisualDiff& visualDiff, int64_t position);

// From the first character of the custom hunk's first line to the end of its last line; empty for an index
// the chunk does not have.
CharRange customHunkSpan(const VisualChunk& chunk, size_t customHunk);
// The index of the custom hunk of chunk whose span holds position; none between or outside them.
std::optional<size_t> customHunkIndex(const VisualChunk& chunk, int64_t position);

// The first character of the next change block that starts after position (in its hunk or the hunk after
// it), or of the last one that starts before position (in its hunk or the hunk before it); none when
// position lies outside every hunk or no such block is there.
std::optional<int64_t> nextChangeStart(const VisualDiff& visualDiff, int64_t position);
std::optional<int64_t> previousChangeStart(const VisualDiff& visualDiff, int64_t position);

// The line number in the new file (inNewFile) or in the old file that position stands for; for a line that
// only the other version has, the line before which the change sits. None in a file or hunk header, an
// alignment line or outside every hunk.
std::optional<int64_t> fileLineNumber(const VisualDiff& visualDiff, int64_t position, bool inNewFile);
