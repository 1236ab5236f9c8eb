/*
 * Cuts a chunk's display lines into smaller hunks around the changes, as half-open index ranges,
 * and compares chunks. The scan looks for a change, follows it, then measures the context after it
 * until the gap is wide enough to cut. Changes with fewer than four lines between them share a
 * hunk.
 */
#include "Models/Diff/VisualChunk.h"

#include <algorithm>

std::vector<IndexRange> VisualChunk::makeCustomHunks(const std::vector<VisualLine>& lines) {
    enum class State { searching, inChange, afterChange };
    using Type = VisualLine::LineType;
    // Padding counts as a change, so a column that shows only alignment lines for the other side's
    // change still gets a hunk there.
    const auto isChange = [](Type type) {
        return type == Type::deleted || type == Type::added || type == Type::alignment;
    };

    std::vector<IndexRange> hunks;
    const int64_t count = static_cast<int64_t>(lines.size());
    State state = State::searching;
    int64_t scanStart = 0;
    int64_t hunkStart = 0;
    int64_t firstContext = 0;
    for (int64_t index = 0; index < count; ++index) {
        const Type type = lines[index].type;
        switch (state) {
        case State::searching:
            if (isChange(type)) {
                // scanStart keeps the two leading lines from reaching into the previous hunk.
                hunkStart = std::max(index - 2, scanStart);
                state = State::inChange;
            }
            break;
        case State::inChange:
            if (type == Type::context) {
                firstContext = index;
                state = State::afterChange;
            }
            break;
        case State::afterChange:
            if (isChange(type)) {
                state = State::inChange;
            } else if (type == Type::context && index - firstContext + 1 == 4) {
                // Two context lines stay with this hunk; the next one may take the two after them.
                hunks.push_back(IndexRange{hunkStart, index - 1});
                // With a change at 5 and context from 6 on, the cut comes at 9: the hunk is 3 to 8
                // exclusive, and the scan resumes at 8 once the loop has added its 1.
                scanStart = index - 1;
                index = scanStart - 1;
                state = State::searching;
            }
            break;
        }
    }
    if (state == State::inChange)
        hunks.push_back(IndexRange{hunkStart, count});
    else if (state == State::afterChange)
        hunks.push_back(IndexRange{hunkStart, std::min(count, firstContext + 2)});
    return hunks;
}

bool operator==(const VisualChunk& left, const VisualChunk& right) {
    // Of the visual lines only the count is compared, not their content.
    return left.charRange == right.charRange && left.innerCharRange == right.innerCharRange &&
           left.headerCharRange == right.headerCharRange && left.customHunks == right.customHunks &&
           left.visualLines.size() == right.visualLines.size() && left.node == right.node;
}
