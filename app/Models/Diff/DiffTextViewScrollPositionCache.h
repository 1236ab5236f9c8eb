#pragma once

// Remembered scroll positions of diff texts. A position is the top visible line as old-file and new-file
// line numbers plus the offset into that line, so that it carries over between the split and the
// side-by-side texts of one diff, whose characters and heights differ. Positions are kept per diff (path
// and index side for local changes, path and new blob for a commit's diff), at most 40, the least recently
// used going first. The text views give the top visible character and scroll to the character these
// functions answer. Main thread only; no lock.

#include <cstdint>
#include <optional>

#include <QString>

#include "Models/Diff/VisualDiff.h"
#include "Utils/LRUCache.h"

class DiffTextViewScrollPositionCache {
public:
    struct Position {
        // Absent when the top line exists only in the new file.
        std::optional<int64_t> src;
        // Absent when the top line exists only in the old file.
        std::optional<int64_t> dst;
        // How far the visible top lies below the top of that line, in points.
        double offsetY = 0;

        friend bool operator==(const Position&, const Position&) = default;
    };

    // A character of a text and the offset below its line's top to scroll to.
    struct Target {
        int64_t character = 0;
        double offsetY = 0;

        friend bool operator==(const Target&, const Target&) = default;
    };

    // Which text of a side-by-side pair a restored position is measured in; both scroll to it.
    struct PairTarget {
        bool inNewColumn = false;
        Target target;

        friend bool operator==(const PairTarget&, const PairTarget&) = default;
    };

    static constexpr size_t capacity = 40;

    // "staged_", "unstaged_" or the new blob id (forty zeros without one) and "_", then the old path, else
    // the new path; none for a diff without a path.
    static std::optional<QString> key(const VisualDiff& visualDiff);

    // The stored position of a diff, made the most recently used.
    std::optional<Position> position(const VisualDiff& visualDiff);

    // Stores the position of a text whose top visible character and offset are given.
    void savePosition(const VisualDiff& visualDiff, int64_t topCharacter, double offsetY);
    // Where a text goes back to: the stored position, else its default landing place, else its start.
    Target restoreTarget(const VisualDiff& visualDiff);

    // Stores the position of a side-by-side pair: the old-file line from the old column, the new-file line
    // from the new one, under the key of the old column's diff.
    void savePosition(const VisualDiff& left, int64_t leftTopCharacter, double leftOffsetY,
                      const VisualDiff& right, int64_t rightTopCharacter, double rightOffsetY);
    // Where a pair goes back to (the first hunk without a stored position); none when the stored position
    // names no line.
    std::optional<PairTarget> restoreTarget(const VisualDiff& left, const VisualDiff& right);

private:
    LRUCache<QString, Position> cache_{capacity};
};

// The file lines that character c of a text stands for; none outside every hunk's lines.
std::optional<DiffTextViewScrollPositionCache::Position> scrollPosition(const VisualDiff& visualDiff,
                                                                        int64_t character, double offsetY);

// The first line of a text at or after a position's lines in either numbering (a hunk header for a
// position before the hunk); none when no line follows.
std::optional<DiffTextViewScrollPositionCache::Target>
characterIndex(const VisualDiff& visualDiff, const DiffTextViewScrollPositionCache::Position& position);

// The first hunk header, else the first line of the first custom hunk; none without either.
std::optional<int64_t> defaultScrollCharacter(const VisualDiff& visualDiff);
