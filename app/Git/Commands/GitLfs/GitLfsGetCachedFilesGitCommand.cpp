#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"

#include <QDir>
#include <QFile>

#include "Git/Commands/Diff/DiffContentLoading.h"

namespace {

// The id comes from a pointer file in the repository: only a SHA-256 may become part of a path.
bool isSha256(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}

} // namespace

QString GitLfsGetCachedFilesGitCommand::objectPath(const QString& commonGitDir, const QString& sha256String) {
    if (!isSha256(sha256String))
        return {};
    return QDir(commonGitDir)
        .filePath(QStringLiteral("lfs/objects/") + sha256String.left(2) + QLatin1Char('/') +
                  sha256String.mid(2, 2) + QLatin1Char('/') + sha256String);
}

GitResult<QByteArray> GitLfsGetCachedFilesGitCommand::execute(const QString& commonGitDir,
                                                              const QString& sha256String) {
    const QString path = objectPath(commonGitDir, sha256String);
    if (path.isEmpty())
        return gitFailure(
            ResultError::bug(QStringLiteral("Invalid LFS object id '") + sha256String + QStringLiteral("'")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return gitFailure(ResultError::bug(QStringLiteral("Can't read LFS object '") + path +
                                           QStringLiteral("': ") + file.errorString()));
    if (file.size() > DiffContentLoading::displayedBlobSizeLimit)
        return gitFailure(ResultError::changesAreTooLarge(file.size()));
    return file.readAll();
}
