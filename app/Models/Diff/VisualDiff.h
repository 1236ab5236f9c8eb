#pragma once

// The structure of one built diff text: the characters of the whole diff and of its file header, the
// number of display lines, one VisualChunk per hunk, and the Diff it was built from. Immutable once built;
// the look-ups turn a text selection or a custom hunk back into indexes of the Diff's lines.

#include <cstdint>
#include <memory>
#include <vector>

#include "Models/Diff.h"
#include "Models/Diff/CharRange.h"
#include "Models/Diff/VisualChunk.h"

struct VisualDiff {
    // Where a shown diff comes from; carried for the views, the builder does not look at it.
    enum class Location : uint8_t {
        // A diff of commits.
        revision = 0,
        // The index against HEAD.
        staged = 1,
        // The working tree against the index.
        unstaged = 2,
    };

    CharRange charRange;
    // The file header line; empty at the start of charRange when there is none.
    CharRange headerCharRange;
    // Header, hunk header, content, alignment and pragma lines.
    int64_t lineCount = 0;
    std::vector<VisualChunk> visualChunks;
    std::shared_ptr<const Diff> node;
    Location location = Location::revision;

    // In display order, the Diff line indexes of the context, deleted and added lines whose characters
    // meet range; nothing for an empty range.
    std::vector<int64_t> nodeIndexes(CharRange range) const;

    // The Diff line indexes of custom hunk customHunk of chunk (a chunk of this diff), followed by those of
    // the same custom hunk of the chunk at the same position in sibling (the other column of a
    // side-by-side pair, or this diff) that are not listed yet. A custom hunk that a chunk does not have
    // adds nothing.
    std::vector<int64_t> nodeIndexes(const VisualChunk& chunk, int64_t customHunk,
                                     const VisualDiff& sibling) const;
};
