#pragma once

// The old-file and new-file line numbers of every display line of one built diff text, for the line
// number rulers. Header, alignment and pragma lines stand for no file line; deleted lines only for an old
// one, added lines only for a new one. Each diff text view owns one map and refreshes it with its text.

#include <cstdint>
#include <optional>
#include <vector>

#include "Models/Diff/VisualDiff.h"

class LineNumbersMap {
public:
    struct SourceLineNumbers {
        // The numbering of the hunk headers' old side.
        std::optional<int64_t> src;
        std::optional<int64_t> dst;

        friend bool operator==(const SourceLineNumbers&, const SourceLineNumbers&) = default;
    };

    // Rebuilds the map for a text, or empties it without one.
    void update(const VisualDiff* visualDiff);

    // The decimal digits of the largest line number of either side; 0 when there is none above 0.
    int numberOfDigits() const;

    // One entry per display line, by VisualLine::lineNumber.
    const std::vector<SourceLineNumbers>& visualLines() const { return visualLines_; }

private:
    std::vector<SourceLineNumbers> visualLines_;
};
