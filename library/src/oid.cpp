/*
 * Converts 20-byte object ids between hexadecimal text, raw bytes and the five 32-bit words of a
 * BtOid. Byte 0 stays the most significant in each form, so to_bt undoes from_bt and to_hex prints
 * digits in the order from_hex reads them.
 */
#include "oid.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Each byte's value as a hexadecimal digit, -1 for a byte that is none: ids are read by the million when
// commits are loaded, and a table reads them without a branch per digit.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
        values['0' + digit] = static_cast<int8_t>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        values['a' + digit] = static_cast<int8_t>(10 + digit);
        values['A' + digit] = static_cast<int8_t>(10 + digit);
    }
    return values;
}();

int hex_value(char digit) {
    // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
    return kHexValues[static_cast<unsigned char>(digit)];
}

} // namespace

std::optional<ObjectId> ObjectId::from_hex(std::string_view text) {
    if (text.size() < kSize * 2)
        return std::nullopt;
    ObjectId id;
    int invalid = 0;
    for (size_t i = 0; i < kSize; ++i) {
        const int high = hex_value(text[2 * i]);
        const int low = hex_value(text[2 * i + 1]);
        // Only -1 has its sign bit set, so one bad digit makes invalid negative for good and a
        // single test after the loop is enough.
        invalid |= high | low;
        // For "a3", 10 << 4 | 3 gives 163. A byte built from a -1 is meaningless, but the id is
        // then discarded below.
        id.bytes[i] = static_cast<uint8_t>(unsigned(high) << 4 | unsigned(low));
    }
    if (invalid < 0)
        return std::nullopt;
    return id;
}

// Reads exactly kSize bytes, so a larger digest buffer may be passed but a shorter one may not.
ObjectId ObjectId::from_bytes(const uint8_t* bytes) {
    ObjectId id;
    std::copy(bytes, bytes + kSize, id.bytes.begin());
    return id;
}

ObjectId ObjectId::from_bt(const BtOid& oid) {
    const uint32_t words[5] = {oid.s0, oid.s1, oid.s2, oid.s3, oid.s4};
    ObjectId id;
    // Shifts of 24, 16, 8 and 0 make s0 = 0x01020304 the bytes 01 02 03 04, whatever the host's
    // byte order.
    for (size_t word = 0; word < 5; ++word)
        for (size_t byte = 0; byte < 4; ++byte)
            id.bytes[word * 4 + byte] = static_cast<uint8_t>(words[word] >> (24 - 8 * byte));
    return id;
}

BtOid ObjectId::to_bt() const {
    uint32_t words[5];
    for (size_t word = 0; word < 5; ++word) {
        const uint8_t* b = &bytes[word * 4];
        words[word] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    }
    return BtOid{words[0], words[1], words[2], words[3], words[4]};
}

std::string ObjectId::to_hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(kSize * 2, '0');
    for (size_t i = 0; i < kSize; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return text;
}

bool ObjectId::is_zero() const {
    for (const uint8_t byte : bytes)
        if (byte != 0)
            return false;
    return true;
}
