/*
 * Holds an MD5 digest as two 64-bit words and converts it to and from bytes and hexadecimal text.
 * Hashing and parsing both pack 16 bytes through littleEndianWord, and data() undoes that packing,
 * so the text keeps the byte order of the hash.
 */
#include "Utils/MD5Digest.h"

#include <cctype>

#include <QCryptographicHash>

namespace {

uint64_t littleEndianWord(const QByteArray& bytes, int offset) {
    uint64_t word = 0;
    // Runs from the highest byte down, so bytes[offset] ends up lowest; without the uint8_t cast,
    // bytes from 0x80 up could sign-extend over the word.
    for (int index = 7; index >= 0; --index)
        word = (word << 8) | static_cast<uint8_t>(bytes[offset + index]);
    return word;
}

} // namespace

MD5Digest::MD5Digest(const QByteArray& bytes) {
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    digest_ = {littleEndianWord(hash, 0), littleEndianWord(hash, 8)};
}

MD5Digest::MD5Digest(const QString& text)
    : MD5Digest(text.toUtf8()) {}

std::optional<MD5Digest> MD5Digest::fromRawValue(const QString& text) {
    if (text.size() != 32)
        return std::nullopt;
    // fromHex skips characters that are not hexadecimal, so they are refused first; anything
    // beyond ASCII becomes 'x', which fails the test.
    for (const QChar character : text) {
        if (!std::isxdigit(character.unicode() < 128 ? character.toLatin1() : 'x'))
            return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (bytes.size() != 16)
        return std::nullopt;
    MD5Digest digest;
    digest.digest_ = {littleEndianWord(bytes, 0), littleEndianWord(bytes, 8)};
    return digest;
}

QByteArray MD5Digest::data() const {
    QByteArray bytes(16, '\0');
    for (int word = 0; word < 2; ++word) {
        for (int index = 0; index < 8; ++index)
            bytes[word * 8 + index] = static_cast<char>((digest_[size_t(word)] >> (8 * index)) & 0xff);
    }
    return bytes;
}

QString MD5Digest::rawValue() const {
    return QString::fromLatin1(data().toHex());
}
