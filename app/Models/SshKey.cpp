/*
 * Reads public key lines and maps key types to ssh-keygen's words. A line is split on white space,
 * and both static methods use only its first two words, so a comment of several words has no
 * effect. The fingerprint is taken from the decoded blob, and only after the blob's embedded type
 * has been matched with the type word of the line. The two free functions are plain lookups by
 * enumerator.
 */
#include "Models/SshKey.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// The white-space separated words of a public key line: type, blob, then the comment.
QStringList words(const QString& publicKey) {
    // Static, so that the pattern is compiled once and not on every call.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return publicKey.trimmed().split(space, Qt::SkipEmptyParts);
}

} // namespace

QString SshKey::publicKeyWithoutComment(const QString& publicKey) {
    const QStringList parts = words(publicKey);
    if (parts.size() < 2)
        return publicKey.trimmed();
    return parts[0] + ' ' + parts[1];
}

QString SshKey::fingerprint(const QString& publicKey) {
    const QStringList parts = words(publicKey);
    if (parts.size() < 2)
        return {};
    // Aborting on errors makes a damaged blob fail here; lenient decoding would skip bad
    // characters and yield the digest of other bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    // The blob begins with its own type word as a length-prefixed string; a blob that does not is no key.
    const QByteArray& blob = *decoded;
    const QByteArray type = parts[0].toLatin1();
    // Ensures that the four length bytes and the type after them exist before they are read.
    if (blob.size() < 4 + type.size())
        return {};
    // The length is big-endian: "ssh-ed25519" has 11 characters, so the blob starts with 00 00 00
    // 0b. The uint8_t casts stop bytes of 0x80 and above from being sign-extended.
    const uint32_t length = (uint32_t(uint8_t(blob[0])) << 24) | (uint32_t(uint8_t(blob[1])) << 16) |
                            (uint32_t(uint8_t(blob[2])) << 8) | uint32_t(uint8_t(blob[3]));
    if (length != uint32_t(type.size()) || blob.mid(4, type.size()) != type)
        return {};
    const QByteArray digest = QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    // A 32-byte digest encodes to 44 characters ending in one "=", so 43 remain after the prefix.
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QStringList sshKeygenTypeArguments(SshKeyType type) {
    switch (type) {
    case SshKeyType::ed25519:
        return {QStringLiteral("-t"), QStringLiteral("ed25519")};
    case SshKeyType::rsa:
        return {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"), QStringLiteral("4096")};
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

QString sshKeyTypeWord(SshKeyType type) {
    switch (type) {
    case SshKeyType::ed25519:
        return QStringLiteral("ssh-ed25519");
    case SshKeyType::rsa:
        return QStringLiteral("ssh-rsa");
    }
    return {};
}
