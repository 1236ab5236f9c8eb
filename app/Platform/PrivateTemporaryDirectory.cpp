#include "Platform/PrivateTemporaryDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>

#include "Platform/Log.h"

namespace {

class Folder {
public:
    Folder() {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tarn-XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            TARN_LOG_ERROR("Cannot create a private temporary folder in '{}': {}", QDir::tempPath(),
                           std::strerror(errno));
            return;
        }
        const QString made = QFile::decodeName(pattern);
        if (!isPrivateDirectory(made)) {
            TARN_LOG_ERROR("The temporary folder '{}' is not private; not using it", made);
            return;
        }
        path_ = made;
    }
    ~Folder() {
        if (path_)
            QDir(*path_).removeRecursively();
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::optional<QString>& path() const { return path_; }

private:
    std::optional<QString> path_;
};

} // namespace

bool isPrivateDirectory(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::optional<QString> privateTemporaryDirectory() {
    static const Folder folder;
    return folder.path();
}

std::optional<QString> makePrivateTemporarySubfolder(const QString& prefix) {
    const std::optional<QString> parent = privateTemporaryDirectory();
    if (!parent)
        return std::nullopt;
    QByteArray pattern = QFile::encodeName(*parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        TARN_LOG_ERROR("Cannot create a folder in '{}': {}", *parent, std::strerror(errno));
        return std::nullopt;
    }
    return QFile::decodeName(pattern);
}
