#pragma once

// Buffers for inflated objects: sized once from a declared length, written once, never zero-filled first,
// and never larger than the compressed data could possibly hold.

#include <cstddef>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "error.h"

namespace object_db {

// Deflate cannot expand data by more than about 1032 to 1; a declared size beyond this bound for the
// compressed bytes at hand is a lie, and must not drive an allocation.
inline size_t max_inflated_size(size_t compressed_size) {
    constexpr size_t kRatio = 1032;
    constexpr size_t kSlack = 64;
    if (compressed_size > (std::numeric_limits<size_t>::max() - kSlack) / kRatio)
        return std::numeric_limits<size_t>::max();
    return compressed_size * kRatio + kSlack;
}

// Makes buffer exactly size bytes long and lets fill(char* bytes) -> Result<void> write them. The bytes are
// not zeroed first, so fill must write all of them or fail; the buffer's earlier capacity is reused. A failed
// allocation is an error, not an exception.
template <typename Fill> Result<void> fill_string(std::string& buffer, size_t size, Fill&& fill) {
    Result<void> filled;
    try {
        // GCC 12 may pass a count larger than the one asked for (the grown capacity): the size asked for
        // is what the string gets.
        buffer.resize_and_overwrite(size, [&](char* bytes, size_t) {
            filled = std::forward<Fill>(fill)(bytes);
            return size;
        });
    } catch (const std::exception&) {
        return std::unexpected(Error::format("cannot allocate {} bytes for an object", size));
    }
    return filled;
}

// As above, into a new string.
template <typename Fill> Result<std::string> make_filled_string(size_t size, Fill&& fill) {
    std::string buffer;
    BT_TRY(fill_string(buffer, size, std::forward<Fill>(fill)));
    return buffer;
}

} // namespace object_db
