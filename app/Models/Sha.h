#pragma once

// A 20-byte git object id as five 32-bit words, each the big-endian value of four bytes of the id, so that
// the words cross the library boundary (BtOid) unchanged and compare in the order of the hex texts.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

struct Sha {
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;
    uint32_t s4 = 0;

    // Exactly 40 characters, each "0" to "9" or "a" to "f"; anything else gives none.
    static std::optional<Sha> fromHexString(QStringView text);

    // 40 lower-case hex digits.
    QString hexString() const;
    // The first 7 hex digits: the top 28 bits of s0.
    QString shortHexString() const;

    friend bool operator==(const Sha&, const Sha&) = default;
    friend auto operator<=>(const Sha&, const Sha&) = default;
};
