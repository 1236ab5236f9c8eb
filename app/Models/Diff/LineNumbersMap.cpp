/*
 * Walks the hunks of a built diff text and notes for each display line which old and new file line
 * it shows. update() starts two counters at each hunk's first lines and moves them group by group:
 * context moves both, deleted lines the old one, added lines the new one. Entries start out empty,
 * so a display line that no group covers keeps no number. numberOfDigits() reads the table left by
 * the last update().
 */
#include "Models/Diff/LineNumbersMap.h"

#include <algorithm>

void LineNumbersMap::update(const VisualDiff* visualDiff) {
    if (!visualDiff) {
        visualLines_.clear();
        return;
    }
    // Clamped before the cast, since a negative count would become a huge size_t.
    visualLines_.assign(static_cast<size_t>(std::max<int64_t>(visualDiff->lineCount, 0)),
                        SourceLineNumbers{});
    const int64_t count = static_cast<int64_t>(visualLines_.size());
    // A null counter leaves that side of the entry empty. Counters also move past lines without an
    // entry, so later lines keep their true numbers.
    const auto set = [&](const VisualChunk& chunk, const IndexRange& group, int64_t* oldLine,
                         int64_t* newLine) {
        const int64_t end = std::min<int64_t>(group.upperBound, chunk.visualLines.size());
        int64_t shown = 0;
        for (int64_t index = std::max<int64_t>(group.lowerBound, 0); index < end; ++index, ++shown) {
            const int64_t lineNumber = chunk.visualLines[index].lineNumber;
            // A text not built from its start has line numbers beyond the map; they get no entry.
            if (lineNumber >= 0 && lineNumber < count) {
                visualLines_[lineNumber] =
                    SourceLineNumbers{oldLine ? std::optional<int64_t>(*oldLine) : std::nullopt,
                                      newLine ? std::optional<int64_t>(*newLine) : std::nullopt};
            }
            if (oldLine)
                ++*oldLine;
            if (newLine)
                ++*newLine;
        }
        return shown;
    };
    for (const VisualChunk& chunk : visualDiff->visualChunks) {
        if (!chunk.node)
            continue;
        // With both starts at 10 and groups of one context, two deleted, one added and one context
        // line, the entries are 10/10, 11/-, 12/-, -/11 and 13/12.
        int64_t oldLine = chunk.node->fromStart();
        int64_t newLine = chunk.node->toStart();
        for (const VisualSubChunk& group : chunk.visualSubChunks) {
            set(chunk, group.preContextLines, &oldLine, &newLine);
            const int64_t deleted = set(chunk, group.deletedLines, &oldLine, nullptr);
            const int64_t added = set(chunk, group.addedLines, nullptr, &newLine);
            // A side-by-side column leaves out the other side's lines; they still take their numbers, so
            // that the context lines after them carry both true numbers.
            if (group.node) {
                oldLine += std::max<int64_t>(group.node->deleted().size() - deleted, 0);
                newLine += std::max<int64_t>(group.node->added().size() - added, 0);
            }
            set(chunk, group.postContextLines, &oldLine, &newLine);
        }
    }
}

int LineNumbersMap::numberOfDigits() const {
    const auto digits = [](int64_t number) {
        int count = 0;
        // 120 shrinks to 12, 1 and 0, which gives 3; 0 itself gives no digits.
        for (; number > 0; number /= 10)
            ++count;
        return count;
    };
    std::optional<int64_t> largestOld;
    std::optional<int64_t> largestNew;
    // Numbers grow along the text, so the last ones present are the largest.
    for (auto entry = visualLines_.rbegin(); entry != visualLines_.rend() && !(largestOld && largestNew);
         ++entry) {
        // A side without numbers, as in a new file, makes the loop walk the whole table.
        if (!largestOld && entry->src && *entry->src > 0)
            largestOld = entry->src;
        if (!largestNew && entry->dst && *entry->dst > 0)
            largestNew = entry->dst;
    }
    return std::max(largestOld ? digits(*largestOld) : 0, largestNew ? digits(*largestNew) : 0);
}
