#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Git/Commands/Diff/DiffContentLoading.h"
#include "Platform/Log.h"

namespace {

// The id comes from a pointer file in the repository: only a SHA-256 as Git LFS writes it (lower case) may
// become part of a path.
bool isSha256(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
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
    // An id that is no object id, and an object not (or no longer) downloaded, are simply not in the store.
    const QString path = objectPath(commonGitDir, sha256String);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return gitFailure(ResultError::notFound());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Kept from reading into memory what the views would not show anyway.
        if (file.size() > DiffContentLoading::displayedBlobSizeLimit)
            return gitFailure(ResultError::changesAreTooLarge(file.size()));
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    const QString description = file.errorString();
    TARN_LOG_ERROR("Can't load LFS file data: '{}'", description);
    return gitFailure(ResultError::exception(description));
}
