#include "UI/Diff/LineFormatTable.h"

#include <algorithm>

std::vector<int64_t> LineFormatTable::lineStarts(const QString& text) {
    std::vector<int64_t> starts;
    starts.push_back(0);
    const QChar* data = text.constData();
    const int64_t length = text.size();
    for (int64_t index = 0; index < length; ++index) {
        if (data[index] == QLatin1Char('\n'))
            starts.push_back(index + 1);
    }
    starts.push_back(length + 1);
    return starts;
}

namespace {

// The line that holds position: the last whose start is at or before it.
int64_t lineOf(const std::vector<int64_t>& starts, int64_t position) {
    const auto found = std::upper_bound(starts.begin(), starts.end() - 1, position);
    return static_cast<int64_t>(found - starts.begin()) - 1;
}

// Calls piece(line, start, end) for every non-empty piece of range within one line, line break left out.
template <typename Piece>
void forEachPiece(const std::vector<int64_t>& starts, const CharRange& range, Piece piece) {
    const int64_t lines = static_cast<int64_t>(starts.size()) - 1;
    const int64_t textEnd = starts.back() - 1;
    const int64_t lower = std::max<int64_t>(range.lowerBound, 0);
    const int64_t upper = std::min<int64_t>(range.upperBound, textEnd);
    if (lower >= upper)
        return;
    for (int64_t line = lineOf(starts, lower); line < lines && starts[line] < upper; ++line) {
        // The line's text ends before the break that starts the next line.
        const int64_t lineEnd = starts[line + 1] - 1;
        const int64_t start = std::max(lower, starts[line]);
        const int64_t end = std::min(upper, lineEnd);
        if (start < end)
            piece(line, start - starts[line], end - start);
    }
}

} // namespace

LineFormatTable::LineFormatTable(const std::vector<int64_t>& starts,
                                 const std::vector<std::pair<CharRange, uint8_t>>& ranges) {
    if (starts.size() < 2)
        return;
    const int64_t lines = static_cast<int64_t>(starts.size()) - 1;
    // Count the pieces of every line first, then place them, so that each line's spans keep the order of
    // the ranges and the table takes two flat arrays.
    std::vector<uint32_t> counts(static_cast<size_t>(lines) + 1, 0);
    for (const auto& [range, kind] : ranges)
        forEachPiece(starts, range,
                     [&](int64_t line, int64_t, int64_t) { ++counts[static_cast<size_t>(line)]; });
    lineOffsets_.assign(static_cast<size_t>(lines) + 1, 0);
    uint32_t total = 0;
    for (int64_t line = 0; line < lines; ++line) {
        lineOffsets_[static_cast<size_t>(line)] = total;
        total += counts[static_cast<size_t>(line)];
    }
    lineOffsets_[static_cast<size_t>(lines)] = total;
    spans_.resize(total);
    std::vector<uint32_t> next(lineOffsets_.begin(), lineOffsets_.end() - 1);
    for (const auto& [range, kind] : ranges) {
        const uint8_t spanKind = kind;
        forEachPiece(starts, range, [&](int64_t line, int64_t start, int64_t length) {
            spans_[next[static_cast<size_t>(line)]++] =
                Span{static_cast<int32_t>(start), static_cast<int32_t>(length), spanKind};
        });
    }
}

std::span<const LineFormatTable::Span> LineFormatTable::line(int64_t line) const {
    if (line < 0 || line >= lineCount())
        return {};
    const uint32_t first = lineOffsets_[static_cast<size_t>(line)];
    const uint32_t end = lineOffsets_[static_cast<size_t>(line) + 1];
    return std::span<const Span>(spans_.data() + first, end - first);
}
