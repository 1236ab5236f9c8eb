#pragma once

// What the generate-key sheet checks and does, without widgets. A new key pair goes into the ".ssh"
// folder under a name that must be one file name there, used by no key pair and no other file; it gets a
// comment (the e-mail) and a passphrase, which the user must type twice, unless the user explicitly
// chooses none. Main thread (ssh-keygen runs synchronously).

#include <optional>

#include <QList>
#include <QString>

#include "Models/GitResult.h"
#include "Models/SshKey.h"

struct GenerateSshKeyForm {
    // The file name of the private key, as typed (surrounding spaces belong to the name).
    QString keyName;
    // The key's comment, as typed.
    QString email;
    SshKeyType type = SshKeyType::ed25519;
    bool withoutPassphrase = false;
    QString passphrase;
    QString repeatedPassphrase;

    struct Check {
        bool canSubmit = false;
        // Why Submit is off, when there is something to say.
        std::optional<QString> warning;
    };
    // existingKeys: the ".ssh" folder's keys when the sheet opened.
    Check check(const QList<SshKey>& existingKeys) const;

    // The private key's path: the ".ssh" folder and the name.
    QString keyPath() const;
    // Creates the key pair; the form must have passed check(). Gives the private key's path.
    GitResult<QString> generate() const;
};
