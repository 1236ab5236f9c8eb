/*
 * Lists public key files as keys and runs ssh-keygen to make new pairs. The listing checks the
 * folder, then reads each candidate with readText and leaves out those that fail, so one bad file
 * does not hide the rest. Generation refuses an unusable passphrase first, then makes the folder
 * if needed, and only then starts SshKeygenRun with the arguments from generationArguments.
 * Nothing is kept between calls.
 */
#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include "Git/Commands/SshKeys/SshKeygenRun.h"
#include "Platform/Log.h"

namespace {

const QString kPublicSuffix = QStringLiteral(".pub");

// Gives the whole file as text, or nothing with the cause in problem, which is written on failure
// only.
std::optional<QString> readText(const QString& path, QString& problem) {
    QFile file(path);
    // The type is checked before opening, since opening a named pipe that ends in ".pub" could
    // block the caller until something writes to it.
    if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        problem = QStringLiteral("not UTF-8 text");
        return std::nullopt;
    }
    return text;
}

} // namespace

bool passphraseHasLineBreak(const QString& passphrase) {
    return passphrase.contains('\n') || passphrase.contains('\r');
}

QString GetLocalSshKeysGitCommand::sshFolderPath() {
    return QDir::homePath() + QStringLiteral("/.ssh");
}

GitResult<QList<SshKey>> GetLocalSshKeysGitCommand::execute() {
    return execute(sshFolderPath());
}

GitResult<QList<SshKey>> GetLocalSshKeysGitCommand::execute(const QString& folder) {
    const QFileInfo info(folder);
    // A folder needs the execute permission too: without it the names can be listed but the files
    // behind them cannot be opened.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        TARN_LOG_ERROR("Can't open ssh directory at '{}': '{}'", folder,
                       info.exists() ? QStringLiteral("not a readable folder")
                                     : QStringLiteral("no such folder"));
        return gitFailure(ResultError::notFound());
    }
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<SshKey> keys;
    for (const QString& name : names) {
        // A file named just ".pub" is passed over, as cutting off the suffix would leave no key
        // name.
        if (!name.endsWith(kPublicSuffix) || name.size() == kPublicSuffix.size())
            continue;
        const QString publicPath = folder + '/' + name;
        QString problem;
        const std::optional<QString> text = readText(publicPath, problem);
        if (!text) {
            TARN_LOG_WARNING("Can't read ssh key at '{}': '{}'", QUrl::fromLocalFile(publicPath).toString(),
                             problem);
            continue;
        }
        const QString keyPath = publicPath.chopped(kPublicSuffix.size());
        keys.append(SshKey{keyPath, QFileInfo(keyPath).fileName(), *text});
    }
    return keys;
}

QStringList GetLocalSshKeysGitCommand::generationArguments(const QString& email, const QString& keypath,
                                                           SshKeyType type, bool withPassphrase) {
    QStringList arguments{QStringLiteral("-q")};
    arguments << sshKeygenTypeArguments(type);
    // The empty argument after "-N" has to stay in the list; without it ssh-keygen would take "-C"
    // as the passphrase.
    if (!withPassphrase)
        arguments << QStringLiteral("-N") << QString();
    arguments << QStringLiteral("-C") << email << QStringLiteral("-f") << keypath;
    return arguments;
}

GitResult<> GetLocalSshKeysGitCommand::execute(const QString& email, const QString& keypath, SshKeyType type,
                                               const std::optional<QString>& passphrase) {
    // No passphrase and an empty one are treated alike from here on.
    const bool withPassphrase = passphrase && !passphrase->isEmpty();
    // Each question is answered with one line of input, so a line break would spread one
    // passphrase over two answers.
    if (withPassphrase && passphraseHasLineBreak(*passphrase))
        return gitFailure(ResultError::generic(QStringLiteral("A passphrase cannot contain a line break")));
    const QString folder = QFileInfo(keypath).absolutePath();
    // Permissions are set only on a folder created here; an existing one keeps its own, and any
    // other missing folder is left for ssh-keygen to fail on.
    if (QDir(folder) == QDir(sshFolderPath()) && !QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder) ||
            !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            TARN_LOG_ERROR("Cannot create the ssh directory '{}'", folder);
            return gitFailure(
                ResultError::generic(QStringLiteral("Cannot create the folder '") + folder + '\''));
        }
    }
    const QStringList arguments = generationArguments(email, keypath, type, withPassphrase);
    // The passphrase is given twice because ssh-keygen asks for it and then for its confirmation,
    // and each question uses up one line.
    const SshKeygenRun run(arguments, withPassphrase
                                          ? std::optional<QStringList>(QStringList{*passphrase, *passphrase})
                                          : std::nullopt);
    const GitResponse response = run.execute(false);
    if (!response) {
        TARN_LOG_ERROR("Cannot generate ssh key: {}", response.error().toResultError().description());
        return response.error().toResult();
    }
    TARN_LOG_INFO("Ssh key generated successfully");
    return {};
}
