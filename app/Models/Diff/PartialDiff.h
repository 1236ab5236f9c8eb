#pragma once

// Cuts a new Diff out of a shown one that holds only chosen lines, plus the context git's apply command
// needs: to stage them (written against the index), to unstage them (written against the index, applied
// in reverse) or to discard them (the reverse of the change, written against the working tree), and to copy
// them as a patch. Lines are chosen by their indexes into the Diff's lines. The input is not changed; the
// result is a Diff of its own.
//
// A line without a line terminator is the last line of its version. Where the cut puts other lines after
// such a line on one side, that side gets the line with a terminator (a context line then becomes a deleted
// and an added line), and the no-newline options of the result follow from its own lines, so that every
// result is a patch git can apply.

#include <cstdint>
#include <memory>
#include <span>

#include "Models/Diff.h"

enum class PartialDiffKind : uint8_t {
    stage = 0,
    unstage = 1,
    discard = 2,
};

// The partial diff of the selected lines for kind; null when no hunk keeps a deleted or added line.
std::shared_ptr<const Diff> partialDiff(const Diff& diff, std::span<const int64_t> selectedLines,
                                        PartialDiffKind kind);

// The selected lines as a patch of their own, starting at the first of them; null when no hunk keeps a line.
std::shared_ptr<const Diff> copyPatchDiff(const Diff& diff, std::span<const int64_t> selectedLines);
