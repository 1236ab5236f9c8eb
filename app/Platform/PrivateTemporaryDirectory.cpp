#include "Platform/PrivateTemporaryDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>

#include "Platform/Log.h"

namespace {

// Held for the life of the process that made the folder: a folder whose lock can be taken was left by a
// process that ended without removing it (killed, or crashed).
const QString lockFileName = QStringLiteral(".lock");

// An open descriptor holding an exclusive lock on the lock file in folder, or -1.
int takeLock(const QString& folder, bool create) {
    const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + lockFileName);
    const int descriptor =
        ::open(file.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0), 0600);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Removes the private folders that ended runs of this user left behind, with what they held (the message
// of a commit that was running, a patch). A folder without a lock file, or whose lock is held, is left.
void removeLeftFolders(const QString& own) {
    const QDir temporary(QDir::tempPath());
    const QStringList names =
        temporary.entryList({QStringLiteral("tarn-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = temporary.filePath(name);
        if (folder == own || !isPrivateDirectory(folder))
            continue;
        const int lock = takeLock(folder, false);
        if (lock < 0)
            continue;
        TARN_LOG_INFO("Removing the temporary folder '{}' that an ended run left", folder);
        QDir(folder).removeRecursively();
        ::close(lock);
    }
}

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
        lock_ = takeLock(made, true);
        if (lock_ < 0)
            TARN_LOG_WARNING("Cannot lock the temporary folder '{}': {}", made, std::strerror(errno));
        path_ = made;
        removeLeftFolders(made);
    }
    ~Folder() {
        if (path_)
            QDir(*path_).removeRecursively();
        if (lock_ >= 0)
            ::close(lock_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::optional<QString>& path() const { return path_; }

private:
    std::optional<QString> path_;
    int lock_ = -1;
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
