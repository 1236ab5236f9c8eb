#pragma once

// What the passphrase sheet does with a typed passphrase, without widgets: checks it against the private
// key with ssh-keygen and, when it opens the key, stores it in the keychain under the private key's path,
// where the credential handler finds it when ssh asks. A store that fails is an outcome of its own, so
// that the sheet says so instead of claiming success. Main thread.

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "Models/ResultError.h"

struct SshPassphraseSubmission {
    enum class Outcome : uint8_t { stored, incorrectPassphrase, checkFailed, storeFailed };
    Outcome outcome = Outcome::checkFailed;
    // checkFailed.
    std::optional<ResultError> error;

    // Stores a checked passphrase under a key path; true when it was stored.
    using Store = std::function<bool(const QString& keyPath, const QString& passphrase)>;
    // The keychain's store (KeychainManager::setSshPassphrase).
    static Store keychainStore();

    static SshPassphraseSubmission submit(const QString& keyPath, const QString& passphrase,
                                          const Store& store = keychainStore());
};
