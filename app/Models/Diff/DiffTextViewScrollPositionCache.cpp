/*
 * Converts between a character of a built diff text and the file line numbers it stands for, and
 * keeps such positions in a least-recently-used cache. Saving runs scrollPosition on the top
 * visible character and stores the result under key; restoring looks the position up and runs
 * characterIndex on the text at hand, which may have another layout. Both conversions number lines
 * through walkChunk, so they agree on what a line is called. The cache is the one piece of state.
 */
#include "Models/Diff/DiffTextViewScrollPositionCache.h"

#include <algorithm>

namespace {

using Position = DiffTextViewScrollPositionCache::Position;
using Target = DiffTextViewScrollPositionCache::Target;

enum class Group { context, deleted, added };

// Walks the lines of a chunk's change groups in the order pre-context, deleted, added, post-context with
// the old-file and new-file numbers each line stands for. visit returns true to stop.
template <typename Visit> bool walkChunk(const VisualChunk& chunk, Visit visit) {
    // chunk.node is read without a test, so callers check it first. Each counter holds the next
    // line of its side: the old number is a line's own for context and deleted lines, the new one
    // for context and added lines.
    int64_t oldLine = chunk.node->fromStart();
    int64_t newLine = chunk.node->toStart();
    const int64_t count = static_cast<int64_t>(chunk.visualLines.size());
    // Returns the number of lines walked, or none when visit stopped.
    const auto walk = [&](const IndexRange& range, Group group) -> std::optional<int64_t> {
        // Clamped to the chunk's lines because a range may stand past the last one; nothing is
        // walked then and the count is 0.
        const int64_t end = std::min(range.upperBound, count);
        int64_t walked = 0;
        for (int64_t index = std::max<int64_t>(range.lowerBound, 0); index < end; ++index, ++walked) {
            if (visit(chunk.visualLines[index], group, oldLine, newLine))
                return std::nullopt;
            if (group != Group::added)
                ++oldLine;
            if (group != Group::deleted)
                ++newLine;
        }
        return walked;
    };
    for (const VisualSubChunk& subChunk : chunk.visualSubChunks) {
        if (!walk(subChunk.preContextLines, Group::context))
            return true;
        const std::optional<int64_t> deleted = walk(subChunk.deletedLines, Group::deleted);
        if (!deleted)
            return true;
        const std::optional<int64_t> added = walk(subChunk.addedLines, Group::added);
        if (!added)
            return true;
        // A side-by-side column leaves out the other side's lines; they still take their numbers.
        if (subChunk.node) {
            oldLine += std::max<int64_t>(subChunk.node->deleted().size() - *deleted, 0);
            newLine += std::max<int64_t>(subChunk.node->added().size() - *added, 0);
        }
        if (!walk(subChunk.postContextLines, Group::context))
            return true;
    }
    return false;
}

QString locationPrefix(const VisualDiff& visualDiff) {
    // Local changes are keyed without a blob id, so a position is still found after the file has
    // changed and may then name a line the text no longer shows.
    switch (visualDiff.location) {
    case VisualDiff::Location::staged:
        return QStringLiteral("staged");
    case VisualDiff::Location::unstaged:
        return QStringLiteral("unstaged");
    case VisualDiff::Location::revision:
        break;
    }
    const std::optional<QString>& dstObject = visualDiff.node->dstObject();
    return dstObject ? *dstObject : QString(40, QLatin1Char('0'));
}

} // namespace

std::optional<Position> scrollPosition(const VisualDiff& visualDiff, int64_t character, double offsetY) {
    for (const VisualChunk& chunk : visualDiff.visualChunks) {
        if (!chunk.charRange.contains(character))
            continue;
        if (!chunk.node)
            return std::nullopt;
        // For a hunk starting at old 12 and new 15 this gives 11 and 14, which characterIndex
        // turns back into the start of the hunk unless an earlier hunk reaches those lines.
        if (chunk.headerCharRange && chunk.headerCharRange->contains(character)) {
            // The header stands for the line before the hunk.
            return Position{std::max<int64_t>(chunk.node->fromStart() - 1, 0),
                            std::max<int64_t>(chunk.node->toStart() - 1, 0), offsetY};
        }
        std::optional<Position> found;
        walkChunk(chunk, [&](const VisualLine& line, Group group, int64_t oldLine, int64_t newLine) {
            if (!line.charRange.contains(character))
                return false;
            found =
                Position{group != Group::added ? std::optional<int64_t>(oldLine) : std::nullopt,
                         group != Group::deleted ? std::optional<int64_t>(newLine) : std::nullopt, offsetY};
            return true;
        });
        return found;
    }
    return std::nullopt;
}

std::optional<Target> characterIndex(const VisualDiff& visualDiff, const Position& position) {
    const std::optional<int64_t>& src = position.src;
    const std::optional<int64_t>& dst = position.dst;
    if (!src && !dst)
        return std::nullopt;
    for (const VisualChunk& chunk : visualDiff.visualChunks) {
        if (!chunk.node)
            continue;
        const int64_t from = chunk.node->fromStart();
        const int64_t to = chunk.node->toStart();
        // Earlier hunks gave no answer, so the position lies before this hunk on at least one side
        // and the hunk's start is the next place to show.
        if ((src && *src < from) || (dst && *dst < to))
            return Target{chunk.charRange.lowerBound, position.offsetY};
        std::optional<Target> found;
        walkChunk(chunk, [&](const VisualLine& line, Group group, int64_t oldLine, int64_t newLine) {
            const bool oldReached = src && oldLine >= *src;
            const bool newReached = dst && newLine >= *dst;
            const bool answers = group == Group::context   ? oldReached || newReached
                                 : group == Group::deleted ? oldReached
                                                           : newReached;
            if (answers)
                found = Target{line.charRange.lowerBound, position.offsetY};
            return answers;
        });
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<int64_t> defaultScrollCharacter(const VisualDiff& visualDiff) {
    if (visualDiff.visualChunks.empty())
        return std::nullopt;
    const VisualChunk& chunk = visualDiff.visualChunks.front();
    if (chunk.headerCharRange)
        return chunk.charRange.lowerBound;
    if (chunk.customHunks.empty())
        return std::nullopt;
    const int64_t first = chunk.customHunks.front().lowerBound;
    if (first < 0 || first >= static_cast<int64_t>(chunk.visualLines.size()))
        return std::nullopt;
    return chunk.visualLines[first].charRange.lowerBound;
}

std::optional<QString> DiffTextViewScrollPositionCache::key(const VisualDiff& visualDiff) {
    if (!visualDiff.node)
        return std::nullopt;
    const Diff& diff = *visualDiff.node;
    const std::optional<QString>& path = diff.oldFilepath() ? diff.oldFilepath() : diff.newFilepath();
    if (!path)
        return std::nullopt;
    return locationPrefix(visualDiff) + QLatin1Char('_') + *path;
}

std::optional<Position> DiffTextViewScrollPositionCache::position(const VisualDiff& visualDiff) {
    const std::optional<QString> diffKey = key(visualDiff);
    if (!diffKey)
        return std::nullopt;
    const Position* stored = cache_.value(*diffKey);
    return stored ? std::optional<Position>(*stored) : std::nullopt;
}

void DiffTextViewScrollPositionCache::savePosition(const VisualDiff& visualDiff, int64_t topCharacter,
                                                   double offsetY) {
    const std::optional<Position> current = scrollPosition(visualDiff, topCharacter, offsetY);
    const std::optional<QString> diffKey = key(visualDiff);
    // A top character outside every hunk's lines leaves an earlier entry as it was.
    if (current && diffKey)
        cache_.setValue(*current, *diffKey);
}

DiffTextViewScrollPositionCache::Target
DiffTextViewScrollPositionCache::restoreTarget(const VisualDiff& visualDiff) {
    if (const std::optional<Position> stored = position(visualDiff)) {
        // A stored position past the last line gives no target and also falls through to the
        // default.
        if (const std::optional<Target> target = characterIndex(visualDiff, *stored))
            return *target;
    }
    return Target{defaultScrollCharacter(visualDiff).value_or(0), 0};
}

void DiffTextViewScrollPositionCache::savePosition(const VisualDiff& left, int64_t leftTopCharacter,
                                                   double leftOffsetY, const VisualDiff& right,
                                                   int64_t rightTopCharacter, double rightOffsetY) {
    // Each column gives the number of its own side.
    const std::optional<Position> leftPosition = scrollPosition(left, leftTopCharacter, leftOffsetY);
    const std::optional<Position> rightPosition = scrollPosition(right, rightTopCharacter, rightOffsetY);
    const std::optional<QString> diffKey = key(left);
    if (!diffKey)
        return;
    // Unlike the single-text save, this stores an entry even when neither column gives a line, and
    // restoreTarget then answers none instead of the first hunk. The one offset kept is the left
    // column's.
    cache_.setValue(Position{leftPosition ? leftPosition->src : std::nullopt,
                             rightPosition ? rightPosition->dst : std::nullopt, leftOffsetY},
                    *diffKey);
}

std::optional<DiffTextViewScrollPositionCache::PairTarget>
DiffTextViewScrollPositionCache::restoreTarget(const VisualDiff& left, const VisualDiff& right) {
    // Lines are numbered from 1, so 0 and 0 lie before the first hunk and characterIndex answers
    // its start.
    const Position stored = position(left).value_or(Position{0, 0, 0});
    // The old number decides when both are present. A position saved on an added line of a split
    // text has just the new one and is measured in the right column.
    if (stored.src)
        return PairTarget{false, characterIndex(left, stored).value_or(Target{})};
    if (stored.dst)
        return PairTarget{true, characterIndex(right, stored).value_or(Target{})};
    return std::nullopt;
}
