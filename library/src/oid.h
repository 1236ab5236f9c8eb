#pragma once

// A git object id: the 20-byte SHA-1 digest of an object. Ordered byte-wise, byte 0 most significant.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bt.h"

struct ObjectId {
    static constexpr size_t kSize = 20;
    std::array<uint8_t, kSize> bytes{};

    // Reads 40 hexadecimal digits (either case) from the start of text; nothing when a digit is invalid
    // or the text is shorter.
    static std::optional<ObjectId> from_hex(std::string_view text);
    static ObjectId from_bytes(const uint8_t* bytes);
    static ObjectId from_bt(const BtOid& oid);

    // 40 lower-case hexadecimal digits.
    std::string to_hex() const;
    BtOid to_bt() const;
    bool is_zero() const;

    auto operator<=>(const ObjectId&) const = default;
};

template <> struct std::hash<ObjectId> {
    size_t operator()(const ObjectId& id) const noexcept {
        // The id is already a uniformly distributed digest: its first bytes are a good hash.
        size_t value = 0;
        for (size_t i = 0; i < sizeof(size_t); ++i)
            value = (value << 8) | id.bytes[i];
        return value;
    }
};
