#pragma once

// A 20-byte git object id as five 32-bit words, each the big-endian value of four bytes of the id, so that
// the words cross the library boundary unchanged (Extensions/Bt/BtOid.h) and compare in the order of the
// hex texts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <QString>
#include <QStringView>

struct Sha {
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;
    uint32_t s4 = 0;

    // Strict: exactly 40 characters, each "0" to "9" or "a" to "f"; anything else (upper case included)
    // gives none. A view serves for a whole text and for a slice of a line alike.
    static std::optional<Sha> fromHexString(QStringView text);

    // Trusted: for full object names printed by git or the library. Reads the first 40 characters as hex
    // digits of either case. Text shorter than 40 characters or with a non-hex digit among them gives the
    // all-zero id (no caller passes such text; nothing is read past its end).
    static Sha parsing(QStringView text);
    static Sha parsing(std::string_view text);

    // The id of git's empty tree, 4b825dc642cb6eb9a060e54bf8d69288fbee4904.
    static const Sha& emptyTree();

    // 40 lower-case hex digits.
    QString hexString() const;
    // The first 7 hex digits: the top 28 bits of s0.
    QString shortHexString() const;

    bool isZero() const { return (s0 | s1 | s2 | s3 | s4) == 0; }

    friend bool operator==(const Sha&, const Sha&) = default;
    // Lexicographic over s0 to s4, the order of the hex texts.
    friend auto operator<=>(const Sha&, const Sha&) = default;
};

// Only s0 feeds the hash: the words are already uniformly distributed.
inline size_t qHash(const Sha& sha, size_t seed = 0) {
    return static_cast<size_t>(sha.s0) ^ seed;
}

template <> struct std::hash<Sha> {
    size_t operator()(const Sha& sha) const noexcept { return sha.s0; }
};
