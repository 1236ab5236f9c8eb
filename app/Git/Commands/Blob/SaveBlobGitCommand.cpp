/*
 * Copies one file's blob out of git into a newly created file and gives back its path. execute()
 * checks the revision and the file name before git runs, reads the blob, settles the folder, and
 * leaves the writing to writeExclusive(), which checks the name again because it can also be
 * called directly.
 */
#include "Git/Commands/Blob/SaveBlobGitCommand.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Utils/FileNameBytes.h"

bool SaveBlobGitCommand::isSafeFileName(const QString& name) {
    // A slash could lead the name out of the folder, and a zero character would cut the path short
    // where open() reads it as a C string.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool SaveBlobGitCommand::writeExclusive(const QString& folder, const QString& name, const QByteArray& data) {
    if (!isSafeFileName(name)) {
        TARN_LOG_ERROR("Refused file name '{}'", name);
        return false;
    }
    const QByteArray path = FileNameBytes::encode(QDir(folder).filePath(name));
    // O_EXCL makes the open fail if the name exists, so saving the same name twice into one
    // destination fails the second time.
    const int descriptor =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        TARN_LOG_ERROR("Cannot create '{}': {}", QString::fromLocal8Bit(path), std::strerror(errno));
        return false;
    }
    qsizetype written = 0;
    while (written < data.size()) {
        // write() may take only a part: if it accepts 4096 of 10000 bytes, the next round starts
        // at offset 4096. An interrupted call has written nothing and is repeated. Empty data
        // skips the loop and leaves an empty file.
        const ssize_t count =
            ::write(descriptor, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            TARN_LOG_ERROR("Cannot write '{}': {}", QString::fromLocal8Bit(path), std::strerror(errno));
            ::close(descriptor);
            ::unlink(path.constData());
            return false;
        }
        written += count;
    }
    return ::close(descriptor) == 0;
}

std::optional<QString> SaveBlobGitCommand::execute(const GitModule& gitModule, const QString& sha,
                                                   const QString& filepath,
                                                   const std::optional<QString>& destination) {
    // A revision that git would read as an option names no commit.
    if (sha.startsWith(QLatin1Char('-')))
        return std::nullopt;
    // For src/a.txt this is a.txt; a path that ends in a slash gives an empty name, which is
    // refused.
    const QString name = filepath.section(QLatin1Char('/'), -1);
    if (!isSafeFileName(name))
        return std::nullopt;
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("blob"), sha + ':' + filepath});
    const GitDataResponse response = request.executeData();
    if (!response)
        return std::nullopt;
    // A folder of its own per file: two versions of one name never meet, and nothing is replaced.
    const std::optional<QString> folder =
        destination ? destination : makePrivateTemporarySubfolder(QStringLiteral("open-"));
    if (!folder)
        return std::nullopt;
    if (!writeExclusive(*folder, name, response->stdoutData))
        return std::nullopt;
    return QDir(*folder).filePath(name);
}
