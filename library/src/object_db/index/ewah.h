#pragma once

// The EWAH compressed bitmaps git stores in index extensions (the split index's delete and replace
// bitmaps): a bit count, a word count, that many 64-bit words (big-endian) and the position of the last
// run-length word. The words alternate between a run-length word (bit 0: the bit value of the run; bits 1
// to 32: the run's length in words; bits 33 to 63: how many literal words follow) and its literal words,
// whose bits count from the least significant one.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "error.h"

namespace object_db::index::ewah {

struct Bitmap {
    std::vector<uint32_t> set_bits; // the positions of the bits that are set, ascending
    size_t size_in_bytes = 0;       // how many bytes of the data the bitmap took
};

// Reads one bitmap at the start of data. A set bit at or after limit is an error, so that a hostile run
// of ones cannot make the reader enumerate billions of positions.
Result<Bitmap> read_bitmap(std::string_view data, uint32_t limit);

} // namespace object_db::index::ewah
