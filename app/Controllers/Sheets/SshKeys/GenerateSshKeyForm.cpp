/*
 * Decides whether the typed values can make a new key pair and then has the pair written. check()
 * stops at the first obstacle, going from the name to the files on disk, the e-mail and last the
 * passphrase. generate() relies on a form that passed and uses the same keyPath() that check()
 * looked at.
 */
#include "Controllers/Sheets/SshKeys/GenerateSshKeyForm.h"

#include <QFileInfo>

#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"

namespace {

bool isOneFileName(const QString& name) {
    return !name.contains('/') && !name.contains(QChar(0)) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

} // namespace

GenerateSshKeyForm::Check GenerateSshKeyForm::check(const QList<SshKey>& existingKeys) const {
    // Missing input that is obvious, here and for the e-mail, turns Submit off without a warning.
    if (keyName.trimmed().isEmpty())
        return {};
    for (const SshKey& key : existingKeys) {
        if (QFileInfo(key.filepath).fileName() == keyName)
            return {false, QStringLiteral("SSH key '") + keyName + QStringLiteral("' already exists")};
    }
    // Comes before keyPath() is used, so a name such as "a/b" never reaches the disk check.
    if (!isOneFileName(keyName))
        return {false, QStringLiteral("The key name must be a file name, without '/'")};
    // Neither file of the pair may replace one that is there (ssh-keygen would ask, and no one answers).
    const QString path = keyPath();
    for (const QString& file : {path, path + QStringLiteral(".pub")}) {
        // exists() follows links and is false for a dangling one, hence the second test. For the
        // name "work" both "work" and "work.pub" must be free.
        if (QFileInfo(file).exists() || QFileInfo(file).isSymLink())
            return {false, QStringLiteral("A file '") + QFileInfo(file).fileName() +
                               QStringLiteral("' already exists in the SSH folder")};
    }
    if (email.trimmed().isEmpty())
        return {};
    // Returns before the passphrase tests, so text left in the disabled fields does not matter.
    if (withoutPassphrase)
        return {true, std::nullopt};
    if (passphrase.isEmpty())
        return {false, QStringLiteral("Enter a passphrase, or choose a key without one")};
    if (passphraseHasLineBreak(passphrase))
        return {false, QStringLiteral("A passphrase cannot contain a line break")};
    if (passphrase != repeatedPassphrase)
        return {false, QStringLiteral("The passphrases do not match")};
    return {true, std::nullopt};
}

QString GenerateSshKeyForm::keyPath() const {
    return GetLocalSshKeysGitCommand::sshFolderPath() + '/' + keyName;
}

GitResult<QString> GenerateSshKeyForm::generate() const {
    const QString path = keyPath();
    const GitResult<> generated = GetLocalSshKeysGitCommand::execute(
        email, path, type, withoutPassphrase ? std::nullopt : std::optional<QString>(passphrase));
    if (!generated)
        return gitFailure(generated.error());
    return path;
}
