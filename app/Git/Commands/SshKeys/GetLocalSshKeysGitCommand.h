#pragma once

// The user's SSH key pairs: the listing of the ".ssh" folder of the home directory, and the generation of
// a new key pair there with the system's ssh-keygen (SshKeygenRun.h). Both are synchronous; the key
// windows call them on the main thread.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "Models/GitResult.h"
#include "Models/SshKey.h"

class GetLocalSshKeysGitCommand {
public:
    // The ".ssh" folder in the current user's home directory.
    static QString sshFolderPath();

    // Every "*.pub" file of the SSH folder (the suffix test is case-sensitive), in listing order, as a key
    // whose private key is the same path without ".pub" (which need not exist). notFound when the folder
    // cannot be listed; a public key file that cannot be read is skipped with a warning.
    static GitResult<QList<SshKey>> execute();
    static GitResult<QList<SshKey>> execute(const QString& folder);

    // ssh-keygen's arguments for a new key of type with comment email at keypath; without a passphrase
    // the key is written unencrypted ("-N" and an empty argument), with one ssh-keygen asks for it (and
    // its confirmation) through its askpass, so that it never appears here.
    static QStringList generationArguments(const QString& email, const QString& keypath, SshKeyType type,
                                           bool withPassphrase);
    // Creates the key pair keypath and keypath + ".pub". A passphrase is given as typed (empty means
    // none); one with a line break is refused, since ssh-keygen would keep only its first line. The
    // folder of keypath is created (owner only) when it is the SSH folder and missing.
    static GitResult<> execute(const QString& email, const QString& keypath, SshKeyType type,
                               const std::optional<QString>& passphrase);
};

// A passphrase that ssh-keygen's questions cannot take whole: one with a line break.
bool passphraseHasLineBreak(const QString& passphrase);
