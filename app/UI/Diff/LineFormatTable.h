#pragma once

// Ranges of a text cut at its line breaks and kept per line, for views that paint colours over the lines
// they show instead of storing them in the text: a view asks for the spans of one line at a time, so that
// painting the visible lines never walks the whole text. A span keeps a small kind number whose meaning
// (a syntax class, a theme attribute) belongs to the table's owner. Spans of a line keep the order in which
// their ranges were given. Immutable once built; built on any thread.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <QString>

#include "Models/Diff/CharRange.h"

class LineFormatTable {
public:
    struct Span {
        // UTF-16 offsets from the start of the line; never past its last character (its line break
        // excluded).
        int32_t start = 0;
        int32_t length = 0;
        uint8_t kind = 0;

        friend bool operator==(const Span&, const Span&) = default;
    };

    // The start of every line of text (the first is 0; a line break starts the next line, so a text ending
    // in one ends with an empty line), then text's length + 1, where a line after the last would start.
    static std::vector<int64_t> lineStarts(const QString& text);

    LineFormatTable() = default;
    // ranges with their kinds cut into lines; ranges outside the text and empty pieces are left out, and
    // the line breaks themselves belong to no span.
    LineFormatTable(const std::vector<int64_t>& lineStarts,
                    const std::vector<std::pair<CharRange, uint8_t>>& ranges);

    int64_t lineCount() const {
        return lineOffsets_.empty() ? 0 : static_cast<int64_t>(lineOffsets_.size()) - 1;
    }
    bool isEmpty() const { return spans_.empty(); }
    // The spans of line; none for a line outside the table.
    std::span<const Span> line(int64_t line) const;

private:
    // lineOffsets_[n] is the index of line n's first span; one entry more than there are lines.
    std::vector<uint32_t> lineOffsets_;
    std::vector<Span> spans_;
};
