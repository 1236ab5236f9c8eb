#include "Models/Diff/VisualDiff.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool showsPatchLine(const VisualLine& line) {
    using Type = VisualLine::LineType;
    return line.nodeIndex &&
           (line.type == Type::context || line.type == Type::deleted || line.type == Type::added);
}

// Calls visit with each line of a custom hunk that shows a patch line; a custom hunk the chunk does not
// have visits nothing.
template <typename Visit> void forEachLine(const VisualChunk& chunk, int64_t customHunk, Visit visit) {
    if (customHunk < 0 || customHunk >= static_cast<int64_t>(chunk.customHunks.size()))
        return;
    const IndexRange& hunk = chunk.customHunks[customHunk];
    const int64_t end = std::min<int64_t>(hunk.upperBound, chunk.visualLines.size());
    for (int64_t index = std::max<int64_t>(hunk.lowerBound, 0); index < end; ++index) {
        if (chunk.visualLines[index].nodeIndex)
            visit(*chunk.visualLines[index].nodeIndex);
    }
}

} // namespace

std::vector<int64_t> VisualDiff::nodeIndexes(CharRange range) const {
    std::vector<int64_t> indexes;
    if (range.isEmpty())
        return indexes;
    for (const VisualChunk& chunk : visualChunks) {
        if (!chunk.charRange.meets(range))
            continue;
        // Lines stand in text order: start at the first one that ends after the range starts.
        auto line = std::partition_point(
            chunk.visualLines.begin(), chunk.visualLines.end(),
            [&](const VisualLine& candidate) { return candidate.charRange.upperBound <= range.lowerBound; });
        for (; line != chunk.visualLines.end() && line->charRange.lowerBound < range.upperBound; ++line) {
            if (showsPatchLine(*line) && line->charRange.meets(range))
                indexes.push_back(*line->nodeIndex);
        }
    }
    return indexes;
}

std::vector<int64_t> VisualDiff::nodeIndexes(const VisualChunk& chunk, int64_t customHunk,
                                             const VisualDiff& sibling) const {
    std::vector<int64_t> indexes;
    const size_t count = std::min(visualChunks.size(), sibling.visualChunks.size());
    for (size_t position = 0; position < count; ++position) {
        if (!(visualChunks[position] == chunk))
            continue;
        std::unordered_set<int64_t> listed;
        forEachLine(visualChunks[position], customHunk, [&](int64_t index) {
            indexes.push_back(index);
            listed.insert(index);
        });
        forEachLine(sibling.visualChunks[position], customHunk, [&](int64_t index) {
            if (listed.insert(index).second)
                indexes.push_back(index);
        });
        break;
    }
    return indexes;
}
