#pragma once

// The user's keychain: the Secret Service of the desktop session (gnome-keyring, KeePassXC, KWallet's
// service) through libsecret. An entry is named by a service name and an account name, kept as the item
// attributes "service" and "account" of Tarn's own schema, with the service name as its label; its
// secret is UTF-8 text. All calls are synchronous and safe from any thread; none is made on the main
// thread by the credential handler.

#include <cstdint>
#include <expected>

#include <QByteArray>
#include <QString>
#include <QStringList>

struct KeychainError {
    enum class Kind : uint8_t {
        // The Secret Service failed (not running, locked, refused); message holds its text.
        unhandledError,
        // No entry by that name.
        noPassword,
        // The entry's secret is not text.
        unexpectedPasswordData,
        // A listing gave an entry without an account name.
        unexpectedItemData,
    };
    Kind kind = Kind::unhandledError;
    QString message;

    // The Secret Service's message for unhandledError, the case name otherwise.
    QString description() const;
};

namespace Keychain {

std::expected<QByteArray, KeychainError> readData(const QString& service, const QString& account);
// Creates the entry or replaces the secret of the existing one.
std::expected<void, KeychainError> save(const QString& service, const QString& account,
                                        const QByteArray& data);
// Succeeds also when there was no such entry.
std::expected<void, KeychainError> remove(const QString& service, const QString& account);
// The account names of every entry under service, oldest entry first; empty when there is none.
std::expected<QStringList, KeychainError> accounts(const QString& service);

// Whether the Secret Service answers and can store and read back an entry (used to report a missing
// service clearly instead of as a miss).
std::expected<void, KeychainError> checkAvailable();

} // namespace Keychain
