#pragma once

// What the SSH keys window shows and does, without widgets: the rows of key pairs (the ".ssh" folder's
// and the ones chosen earlier from elsewhere, which the preferences' "sshKeys" list names), which of them
// are active, the line that names the configuration, the warning for several active keys, ticking a key
// (which checks whether it needs a passphrase), adding a key from anywhere on disk and storing the active
// keys for every later git run. Main thread (the checks run ssh-keygen synchronously).

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/ResultError.h"
#include "Models/SshKey.h"

class UserDefaults;

// One row of the window.
struct SshKeyDetails {
    QString keyFileName;
    QString keyFilePath;
    // "SHA256:" and the digest as ssh prints it; empty when the public key cannot be read as a key.
    QString sha256;
    QString publicKey;
    bool isActive = false;

    static SshKeyDetails from(const SshKey& key, bool isActive);
    // The same key file with the same public key.
    bool operator==(const SshKeyDetails& other) const {
        return keyFilePath == other.keyFilePath && publicKey == other.publicKey;
    }
};

class ConfigureSshKeysModel {
public:
    // The preference of the active keys' paths.
    static const QString sshKeysKey;

    explicit ConfigureSshKeysModel(UserDefaults& defaults);

    // Lists the ".ssh" folder (a missing folder gives no rows), marks the stored keys active, adds a row
    // for each stored key outside it, and sorts the rows by file name (case-insensitive, numbers by
    // value). Gives the errors for stored keys whose private or public key file is missing; those keys get
    // no row.
    std::vector<ResultError> reloadKeys();
    // The same, keeping the rows' ticks as the window has them (they are the window's until OK), with
    // alsoActive ticked too.
    std::vector<ResultError> reloadKeepingTicks(const QString& alsoActive = QString());
    const std::vector<SshKeyDetails>& sshKeys() const { return sshKeys_; }

    // The names of the active keys joined by ", ", or "default system ssh-agent" without any.
    QString configurationText() const;
    bool hasActiveKeys() const;
    // The warning while two or more keys are active.
    std::optional<QString> multipleKeysWarning() const;

    enum class Activation : uint8_t { activated, needsPassphrase, failed };
    struct ActivationResult {
        Activation activation = Activation::failed;
        std::optional<ResultError> error;
    };
    // Ticks row: a key that opens without a passphrase becomes active; one that needs a passphrase stays
    // inactive until the passphrase sheet has stored it (then setActive); one that ssh-keygen cannot
    // check stays inactive, with the error.
    ActivationResult activate(size_t row);
    void setActive(size_t row, bool active);

    // Adds the key of a chosen ".pub" file: its path without ".pub" is stored at once (it stays when the
    // window is cancelled), the rows are reloaded, and the key's row is made active. Gives the row, or
    // nothing with the errors of the reload.
    std::optional<size_t> addExistingKey(const QString& publicKeyPath, std::vector<ResultError>& problems);
    // The first row of a private key path.
    std::optional<size_t> rowOf(const QString& keyFilePath) const;

    // Stores the active rows' paths, in row order, for every later git run.
    void submit();

    // A stored key outside the ".ssh" folder; nothing with the error when a file is missing, nothing
    // without one when its public key cannot be read.
    static std::optional<SshKey> loadSshKey(const QString& path, std::optional<ResultError>& error);

private:
    UserDefaults& defaults_;
    std::vector<SshKeyDetails> sshKeys_;
};
