#pragma once

// The MD5 digest (RFC 1321) of some bytes as a small value with its usual text form: 32 lower-case
// hexadecimal digits of the 16 digest bytes in order. The avatar module names pictures by it.

#include <array>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

class MD5Digest {
public:
    explicit MD5Digest(const QByteArray& bytes);
    // The digest of the text's UTF-8 bytes.
    explicit MD5Digest(const QString& text);
    // Exactly 32 hexadecimal digits, either case; nothing otherwise.
    static std::optional<MD5Digest> fromRawValue(const QString& text);

    QString rawValue() const;
    QString description() const { return rawValue(); }
    QByteArray data() const;

    friend bool operator==(const MD5Digest&, const MD5Digest&) = default;

private:
    MD5Digest() = default;
    // Bytes 0 to 7 and 8 to 15, little-endian in each word.
    std::array<uint64_t, 2> digest_{};
};

inline size_t qHash(const MD5Digest& digest, size_t seed = 0) {
    return qHash(digest.rawValue(), seed);
}
