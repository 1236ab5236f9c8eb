#pragma once

// A half-open range of positions in a built diff text, counted in UTF-16 code units (the units of QString
// and of the text views), with the few tests the display model needs.

#include <algorithm>
#include <cstdint>

struct CharRange {
    int64_t lowerBound = 0;
    int64_t upperBound = 0;

    int64_t size() const { return upperBound - lowerBound; }
    bool isEmpty() const { return upperBound <= lowerBound; }
    bool contains(int64_t position) const { return lowerBound <= position && position < upperBound; }
    // A non-empty range that starts before other ends and ends after other starts.
    bool meets(const CharRange& other) const {
        return !isEmpty() && lowerBound < other.upperBound && upperBound > other.lowerBound;
    }

    friend bool operator==(const CharRange&, const CharRange&) = default;
};
