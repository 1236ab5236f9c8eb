/*
 * Tests a passphrase by having ssh-keygen print the public key of a private key file, and sorts
 * the outcome into success, wrong passphrase or failure. The result names convert to text and back
 * through rawValue.
 */
#include "Git/Commands/SshKeys/ValidateSshKeyShellCommand.h"

#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"
#include "Git/Commands/SshKeys/SshKeygenRun.h"

QString ValidateSshKeyShellCommand::rawValue(Result result) {
    switch (result) {
    case Result::success:
        return QStringLiteral("success");
    case Result::incorrectPassphrase:
        return QStringLiteral("incorrectPassphrase");
    }
    return {};
}

std::optional<ValidateSshKeyShellCommand::Result>
ValidateSshKeyShellCommand::fromRawValue(const QString& text) {
    // Comparing against rawValue keeps both directions in agreement; a new result must be added to
    // this list as well, or its text is not recognized.
    for (const Result result : {Result::success, Result::incorrectPassphrase}) {
        if (rawValue(result) == text)
            return result;
    }
    return std::nullopt;
}

QStringList ValidateSshKeyShellCommand::arguments(const QString& keyPath, bool withPassphrase) {
    if (withPassphrase)
        return {QStringLiteral("-y"), QStringLiteral("-f"), keyPath};
    // Giving the empty passphrase outright keeps ssh-keygen from asking, so an encrypted key fails
    // at once.
    return {QStringLiteral("-y"), QStringLiteral("-P"), QString(), QStringLiteral("-f"), keyPath};
}

GitResult<ValidateSshKeyShellCommand::Result>
ValidateSshKeyShellCommand::execute(const QString& keyPath, const std::optional<QString>& passphrase) {
    const bool withPassphrase = passphrase && !passphrase->isEmpty();
    if (withPassphrase && passphraseHasLineBreak(*passphrase))
        return gitFailure(ResultError::generic(QStringLiteral("A passphrase cannot contain a line break")));
    // One answer is enough here, unlike for a new key, because reading a key asks for no
    // confirmation.
    const SshKeygenRun run(arguments(keyPath, withPassphrase),
                           withPassphrase ? std::optional<QStringList>(QStringList{*passphrase})
                                          : std::nullopt);
    // Silent: the run's output is no business of the log.
    const GitResponse response = run.execute(true);
    if (response)
        return Result::success;
    const GitResponseError& error = response.error();
    // The message decides, not the exit status, which is also nonzero for a missing or malformed
    // file.
    if (error.is(GitResponseError::Kind::unknownError) &&
        error.stdErr().contains(QLatin1String("incorrect passphrase supplied")))
        return Result::incorrectPassphrase;
    return error.toResult<Result>();
}
