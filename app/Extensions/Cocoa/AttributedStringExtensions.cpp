/*
 * Sweeps the string once from left to right with one cursor per list, cutting it wherever a range
 * starts or ends, so that within a step the set of covering lists does not change. Cursors only
 * move forward, which is why each list must be sorted.
 */
#include "Extensions/Cocoa/AttributedStringExtensions.h"

#include <algorithm>

void addHighlightRuns(const std::vector<QList<Strings::TextRange>>& ranges,
                      const std::vector<QTextCharFormat>& attributes, Strings::TextRange range,
                      AttributedString& string) {
    const size_t lists = std::min(ranges.size(), attributes.size());
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, string.length());
    // Clamping from start keeps end from falling before it; a range outside the string leaves
    // nothing to sweep.
    const qsizetype end = std::clamp<qsizetype>(range.location + range.length, start, string.length());
    std::vector<qsizetype> cursors(lists, 0);

    auto current = [&](size_t list) -> const Strings::TextRange* {
        return cursors[list] < ranges[list].size() ? &ranges[list][cursors[list]] : nullptr;
    };

    // With ranges 0 to 5 in one list and 3 to 7 in another, a sweep of 0 to 10 steps over 0 to 3,
    // 3 to 5 (both attributes), 5 to 7 and 7 to 10 (none).
    qsizetype position = start;
    while (position < end) {
        qsizetype next = end;
        for (size_t list = 0; list < lists; ++list) {
            // Ranges that end here or before are passed; an empty one has split the sweep already. Passing
            // all of them (not one per step) keeps the sweep from stepping back over ranges before start.
            while (current(list) && current(list)->location + current(list)->length <= position)
                ++cursors[list];
            // Passed ranges are gone, so the border found here lies after position and the sweep
            // always advances.
            if (const Strings::TextRange* cursor = current(list)) {
                if (cursor->location <= position)
                    next = std::min(next, cursor->location + cursor->length);
                else
                    next = std::min(next, cursor->location);
            }
        }
        for (size_t list = 0; list < lists; ++list) {
            const Strings::TextRange* cursor = current(list);
            if (cursor && cursor->location < next && cursor->length > 0 &&
                cursor->location + cursor->length > position)
                string.addAttributes(attributes[list], {position, next - position});
        }
        position = next;
    }
}
