#pragma once

// Whether a passphrase opens a private key: ssh-keygen derives the public key from it (SshKeygenRun.h,
// so the passphrase travels on standard input, never on the command line). Synchronous; the key windows
// call it on the main thread.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "Models/GitResult.h"

class ValidateSshKeyShellCommand {
public:
    enum class Result : uint8_t { success, incorrectPassphrase };
    // "success", "incorrectPassphrase".
    static QString rawValue(Result result);
    // Exactly the two raw values; nothing for any other text.
    static std::optional<Result> fromRawValue(const QString& text);

    // ssh-keygen's arguments: with an empty passphrase (or none) the empty one is given as "-P" and an
    // empty argument; otherwise ssh-keygen asks for it.
    static QStringList arguments(const QString& keyPath, bool withPassphrase);

    // success when the key opens with passphrase (an unencrypted key opens with any),
    // incorrectPassphrase when ssh-keygen says the passphrase is wrong, a failure for anything else (no
    // such file, not a private key, a passphrase with a line break).
    static GitResult<Result> execute(const QString& keyPath, const std::optional<QString>& passphrase);
};
