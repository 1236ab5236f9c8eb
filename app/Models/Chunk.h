#pragma once

// One hunk of a file diff: its header's numbers as written (never recomputed), the text after the closing
// "@@", and its change groups. Immutable.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "Models/SubChunk.h"

class Chunk {
public:
    Chunk(int64_t fromStart, int64_t fromLength, int64_t toStart, int64_t toLength,
          std::optional<QString> contextString, std::vector<SubChunk> subChunks)
        : fromStart_(fromStart)
        , fromLength_(fromLength)
        , toStart_(toStart)
        , toLength_(toLength)
        , contextString_(std::move(contextString))
        , subChunks_(std::move(subChunks)) {}

    // Old side: the first number of the header and the count after it (1 when the header omits it).
    int64_t fromStart() const { return fromStart_; }
    int64_t fromLength() const { return fromLength_; }
    // New side: the number after " +" and its count.
    int64_t toStart() const { return toStart_; }
    int64_t toLength() const { return toLength_; }
    // Usually the enclosing function's line; none when the header has nothing after the closing "@@".
    const std::optional<QString>& contextString() const { return contextString_; }
    const std::vector<SubChunk>& subChunks() const { return subChunks_; }

    friend bool operator==(const Chunk&, const Chunk&) = default;

private:
    int64_t fromStart_;
    int64_t fromLength_;
    int64_t toStart_;
    int64_t toLength_;
    std::optional<QString> contextString_;
    std::vector<SubChunk> subChunks_;
};
