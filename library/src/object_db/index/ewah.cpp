/*
 * Expands a compressed bitmap into the ascending positions of its set bits. After checking that
 * the announced words and the trailer fit in the data, read_bitmap walks marker by marker, with
 * index counting words consumed and position counting bits covered. Set bits are held below the
 * caller's limit, while zeros may run past it.
 */
#include "object_db/index/ewah.h"

#include <algorithm>

namespace object_db::index::ewah {

namespace {

// Larger than any 32-bit limit, so a position clamped here still fails the limit test, yet far
// enough from 2^64 that adding another run cannot wrap.
constexpr uint64_t kFarPosition = uint64_t(1) << 40;

uint32_t be32(std::string_view bytes, size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t be64(std::string_view bytes, size_t offset) {
    return (uint64_t(be32(bytes, offset)) << 32) | be32(bytes, offset + 4);
}

Error beyond(uint64_t position, uint32_t limit) {
    return Error::format("ewah bitmap sets bit {} of {}", position, limit);
}

} // namespace

Result<Bitmap> read_bitmap(std::string_view data, uint32_t limit) {
    if (data.size() < 8)
        return std::unexpected(Error("corrupt ewah bitmap: eof before length"));
    const uint32_t word_count = be32(data, 4);
    const size_t words_start = 8;
    // Dividing the bytes left, rather than multiplying the count, keeps the comparison free of
    // overflow.
    if ((data.size() - words_start) / 8 < word_count)
        return std::unexpected(Error("corrupt ewah bitmap: eof in data"));
    const size_t words_end = words_start + size_t(word_count) * 8;
    if (data.size() - words_end < 4)
        return std::unexpected(Error("corrupt ewah bitmap: eof before rlw"));

    Bitmap bitmap;
    bitmap.size_in_bytes = words_end + 4;
    uint64_t position = 0;
    for (uint32_t index = 0; index < word_count;) {
        const uint64_t marker = be64(data, words_start + size_t(index) * 8);
        ++index;
        const bool run_bit = (marker & 1) != 0;
        // A marker of 0x200000003 reads as run bit 1, run length 1 and one literal word: bits 0 to
        // 63 are set, and the literal covers 64 to 127.
        const uint64_t run_words = (marker >> 1) & 0xFFFFFFFFu;
        const uint64_t literal_words = marker >> 33;
        if (run_bit && run_words > 0) {
            // Checked before the loop, so no more than limit positions are ever stored.
            if (position + run_words * 64 > limit)
                return std::unexpected(beyond(position + run_words * 64 - 1, limit));
            for (uint64_t bit = 0; bit < run_words * 64; ++bit)
                bitmap.set_bits.push_back(static_cast<uint32_t>(position + bit));
        }
        // Past every possible limit, positions only need to stay there without wrapping.
        position = std::min(position + run_words * 64, kFarPosition);
        // index is already past the marker, so the difference is the words left; this keeps the
        // reads below inside the data.
        if (literal_words > word_count - index)
            return std::unexpected(Error("corrupt ewah bitmap: literal words past the end"));
        for (uint64_t literal = 0; literal < literal_words;
             ++literal, ++index, position = std::min(position + 64, kFarPosition)) {
            const uint64_t word = be64(data, words_start + size_t(index) * 8);
            for (unsigned bit = 0; bit < 64; ++bit) {
                if ((word >> bit) & 1) {
                    if (position + bit >= limit)
                        return std::unexpected(beyond(position + bit, limit));
                    bitmap.set_bits.push_back(static_cast<uint32_t>(position + bit));
                }
            }
        }
    }
    return bitmap;
}

} // namespace object_db::index::ewah
