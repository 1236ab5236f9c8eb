#include "Models/Diff/VisualDiffLookups.h"

#include <algorithm>

std::optional<size_t> visualChunkIndex(const VisualDiff& visualDiff, int64_t position) {
    const std::vector<VisualChunk>& chunks = visualDiff.visualChunks;
    // The last chunk that starts at or before position is the only one that can hold it.
    const auto after =
        std::upper_bound(chunks.begin(), chunks.end(), position, [](int64_t value, const VisualChunk& chunk) {
            return value < chunk.charRange.lowerBound;
        });
    if (after == chunks.begin())
        return std::nullopt;
    const auto found = std::prev(after);
    if (!found->charRange.contains(position))
        return std::nullopt;
    return static_cast<size_t>(found - chunks.begin());
}

const VisualChunk* visualChunk(const VisualDiff& visualDiff, int64_t position) {
    const std::optional<size_t> index = visualChunkIndex(visualDiff, position);
    return index ? &visualDiff.visualChunks[*index] : nullptr;
}

CharRange customHunkSpan(const VisualChunk& chunk, size_t customHunk) {
    if (customHunk >= chunk.customHunks.size())
        return {};
    const IndexRange& lines = chunk.customHunks[customHunk];
    if (lines.isEmpty() || lines.lowerBound < 0 ||
        lines.upperBound > static_cast<int64_t>(chunk.visualLines.size()))
        return {};
    return CharRange{chunk.visualLines[static_cast<size_t>(lines.lowerBound)].charRange.lowerBound,
                     chunk.visualLines[static_cast<size_t>(lines.upperBound - 1)].charRange.upperBound};
}

std::optional<size_t> customHunkIndex(const VisualChunk& chunk, int64_t position) {
    const size_t count = chunk.customHunks.size();
    size_t low = 0;
    size_t high = count;
    // The first custom hunk whose span ends after position.
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (customHunkSpan(chunk, middle).upperBound <= position)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < count && customHunkSpan(chunk, low).contains(position))
        return low;
    return std::nullopt;
}

namespace {

int64_t blockStart(const VisualChunk& chunk, size_t customHunk) {
    return customHunkSpan(chunk, customHunk).lowerBound;
}

std::optional<int64_t> firstBlockAfter(const VisualChunk& chunk, int64_t position) {
    for (size_t index = 0; index < chunk.customHunks.size(); ++index) {
        if (blockStart(chunk, index) > position)
            return blockStart(chunk, index);
    }
    return std::nullopt;
}

std::optional<int64_t> lastBlockBefore(const VisualChunk& chunk, int64_t position) {
    for (size_t index = chunk.customHunks.size(); index-- > 0;) {
        if (blockStart(chunk, index) < position)
            return blockStart(chunk, index);
    }
    return std::nullopt;
}

} // namespace

std::optional<int64_t> nextChangeStart(const VisualDiff& visualDiff, int64_t position) {
    const std::optional<size_t> index = visualChunkIndex(visualDiff, position);
    if (!index)
        return std::nullopt;
    if (std::optional<int64_t> found = firstBlockAfter(visualDiff.visualChunks[*index], position))
        return found;
    if (*index + 1 < visualDiff.visualChunks.size())
        return firstBlockAfter(visualDiff.visualChunks[*index + 1], position);
    return std::nullopt;
}

std::optional<int64_t> previousChangeStart(const VisualDiff& visualDiff, int64_t position) {
    const std::optional<size_t> index = visualChunkIndex(visualDiff, position);
    if (!index)
        return std::nullopt;
    if (std::optional<int64_t> found = lastBlockBefore(visualDiff.visualChunks[*index], position))
        return found;
    if (*index > 0)
        return lastBlockBefore(visualDiff.visualChunks[*index - 1], position);
    return std::nullopt;
}

std::optional<int64_t> fileLineNumber(const VisualDiff& visualDiff, int64_t position, bool inNewFile) {
    const VisualChunk* chunk = visualChunk(visualDiff, position);
    if (!chunk || !chunk->node)
        return std::nullopt;
    int64_t oldLine = chunk->node->fromStart();
    int64_t newLine = chunk->node->toStart();
    for (const VisualSubChunk& subChunk : chunk->visualSubChunks) {
        // The patch's own counts: a side-by-side column leaves out the other side's lines.
        const SubChunk* node = subChunk.node.get();
        const int64_t pre = node ? node->preContext().size() : subChunk.preContextLines.size();
        const int64_t deleted = node ? node->deleted().size() : subChunk.deletedLines.size();
        const int64_t added = node ? node->added().size() : subChunk.addedLines.size();
        const int64_t post = node ? node->postContext().size() : subChunk.postContextLines.size();
        if (!subChunk.charRange.contains(position)) {
            oldLine += pre + deleted + post;
            newLine += pre + added + post;
            continue;
        }
        struct Part {
            const IndexRange& lines;
            int64_t total;
            bool old;
            bool fresh;
        };
        const Part parts[] = {{subChunk.preContextLines, pre, true, true},
                              {subChunk.deletedLines, deleted, true, false},
                              {subChunk.addedLines, added, false, true},
                              {subChunk.postContextLines, post, true, true}};
        for (const Part& part : parts) {
            for (int64_t index = part.lines.lowerBound; index < part.lines.upperBound; ++index) {
                if (index < 0 || index >= static_cast<int64_t>(chunk->visualLines.size()))
                    break;
                if (chunk->visualLines[static_cast<size_t>(index)].charRange.contains(position)) {
                    const int64_t before = index - part.lines.lowerBound;
                    return inNewFile ? newLine + (part.fresh ? before : 0)
                                     : oldLine + (part.old ? before : 0);
                }
            }
            // Lines this column does not show count all the same.
            oldLine += part.old ? part.total : 0;
            newLine += part.fresh ? part.total : 0;
        }
        // An alignment or pragma line of the group.
        return std::nullopt;
    }
    return std::nullopt;
}
