#pragma once

// One SSH key pair found on disk, and what the key windows show of its public key: the key without its
// comment and its SHA-256 fingerprint in the form ssh-keygen and ssh print ("SHA256:" and the unpadded
// Base64 of the digest of the key blob). Plain values, no I/O.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

struct SshKey {
    // Full path of the private key file: the public key file's path without its last ".pub".
    QString filepath;
    // The last path component of filepath.
    QString title;
    // The public key file's whole text, comment and line break included.
    QString rawPublicKey;

    bool operator==(const SshKey&) const = default;

    // The key type word and the Base64 blob of a public key line ("ssh-ed25519 AAAA..."), without the
    // comment and line break; the text without surrounding white space when it has fewer than two words.
    static QString publicKeyWithoutComment(const QString& publicKey);
    // "SHA256:" and the unpadded Base64 of the SHA-256 digest of the decoded key blob; empty when the
    // text holds no key type and valid Base64 blob.
    static QString fingerprint(const QString& publicKey);
};

// The kinds of key that the generate sheet offers.
enum class SshKeyType : uint8_t { ed25519, rsa };

// The "-t" value and the further size arguments of ssh-keygen for a type (rsa keys get 4096 bits).
QStringList sshKeygenTypeArguments(SshKeyType type);
// The type word that the public key of such a key begins with.
QString sshKeyTypeWord(SshKeyType type);
