#include "Extensions/Foundation/FileManagerExtensions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "Platform/FolderConsts.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

QDateTime FileTime::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, Qt::UTC);
}

namespace FileManager {

QString fileName(ApplicationSupportFile file) {
    switch (file) {
    case ApplicationSupportFile::accounts:
        return QStringLiteral("accounts.json");
    case ApplicationSupportFile::legacyRepositories:
        return QStringLiteral("repositories.json");
    case ApplicationSupportFile::repositories:
        return QStringLiteral("repositories.toml");
    case ApplicationSupportFile::session:
        return QStringLiteral("session.json");
    }
    return {};
}

std::optional<QString> tarnApplicationSupportDirectory() {
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty()) {
        TARN_LOG_ERROR("Cannot find applicationSupportDirectory in userDomainMask");
        return std::nullopt;
    }
    return Consts::Folders::applicationSupport();
}

std::optional<QString> applicationSupportUrl(ApplicationSupportFile file) {
    const std::optional<QString> folder = tarnApplicationSupportDirectory();
    if (!folder)
        return std::nullopt;
    QString errorText;
    if (!createDirectory(*folder, &errorText)) {
        TARN_LOG_ERROR("createDirectory failed: {}", errorText);
        return std::nullopt;
    }
    return *folder + QLatin1Char('/') + fileName(file);
}

std::optional<int64_t> fileSize(const QString& path) {
    struct stat info {};
    if (::lstat(FileNameBytes::encode(path).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<int64_t>(info.st_size);
}

std::optional<QString> nearestExistingDirectory(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QString root = QStringLiteral("/");
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (current != root) {
        current = QFileInfo(current).path();
        if (QFileInfo(current).isDir())
            return current;
    }
    // Only the root itself is tested for itself.
    return QFileInfo(root).isDir() ? std::optional<QString>(root) : std::nullopt;
}

std::optional<FileTime> modificationDate(const QString& path) {
    struct stat info {};
    if (::stat(FileNameBytes::encode(path).constData(), &info) != 0)
        return std::nullopt;
    return FileTime{static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

bool isReadableFile(const QString& path) {
    const int fd =
        ::open(FileNameBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

std::optional<QByteArray> readRegularFile(const QString& path, QString* errorText, Links links,
                                          std::optional<qint64> byteLimit) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (errorText)
            *errorText = why;
        return std::nullopt;
    };
    const int fd =
        ::open(FileNameBytes::encode(path).constData(),
               O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::refuse ? O_NOFOLLOW : 0));
    if (fd < 0)
        return fail(links == Links::refuse && errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                                             : QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a regular file"));
    return byteLimit ? file.read(*byteLimit) : file.readAll();
}

bool entryExists(const QString& path) {
    struct stat info {};
    return ::lstat(FileNameBytes::encode(path).constData(), &info) == 0;
}

bool createDirectory(const QString& path, QString* errorText) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(FileNameBytes::encode(path).toStdString()),
                                        error);
    if (!error)
        return true;
    if (errorText)
        *errorText = QString::fromStdString(error.message());
    return false;
}

QString fileUrlText(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

} // namespace FileManager
