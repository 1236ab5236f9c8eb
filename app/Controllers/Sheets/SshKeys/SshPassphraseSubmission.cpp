/*
 * Checks a passphrase against its key and passes it to the store only if the key opens. The store
 * is a parameter, so the same steps work with the keychain or with another function.
 */
#include "Controllers/Sheets/SshKeys/SshPassphraseSubmission.h"

#include "Git/Commands/SshKeys/ValidateSshKeyShellCommand.h"
#include "Services/KeychainManager.h"

SshPassphraseSubmission::Store SshPassphraseSubmission::keychainStore() {
    return [](const QString& keyPath, const QString& passphrase) {
        return KeychainManager::setSshPassphrase(keyPath, passphrase);
    };
}

SshPassphraseSubmission SshPassphraseSubmission::submit(const QString& keyPath, const QString& passphrase,
                                                        const Store& store) {
    const GitResult<ValidateSshKeyShellCommand::Result> checked =
        ValidateSshKeyShellCommand::execute(keyPath, passphrase);
    // A check that could not run is kept apart from a wrong passphrase; in both cases the store is
    // not called.
    if (!checked)
        return {Outcome::checkFailed, checked.error()};
    if (*checked == ValidateSshKeyShellCommand::Result::incorrectPassphrase)
        return {Outcome::incorrectPassphrase, std::nullopt};
    if (!store(keyPath, passphrase))
        return {Outcome::storeFailed, std::nullopt};
    return {Outcome::stored, std::nullopt};
}
