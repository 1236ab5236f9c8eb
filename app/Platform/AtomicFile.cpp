#include "Platform/AtomicFile.h"
#include "Utils/FileNameBytes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "Platform/Log.h"

namespace {

bool fail(QString* errorText, const QString& what) {
    if (errorText)
        *errorText = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The process id in the name of a temporary file of the file called name ("." + name + "." + pid + "." +
// six characters + ".tmp"); none for any other name.
std::optional<pid_t> temporaryOwner(const QString& entry, const QString& name) {
    // Read by hand rather than with a static pattern object: saves run while the program ends too, after
    // such objects may already be gone.
    const QString suffix = QStringLiteral(".tmp");
    if (!entry.startsWith(QLatin1Char('.')) || !entry.endsWith(suffix))
        return std::nullopt;
    const QString body = entry.mid(1, entry.size() - 1 - suffix.size());
    const qsizetype uniqueDot = body.lastIndexOf(QLatin1Char('.'));
    if (uniqueDot < 0)
        return std::nullopt;
    const QString unique = body.mid(uniqueDot + 1);
    const auto isAlphanumeric = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    };
    if (unique.size() != 6 || !std::all_of(unique.begin(), unique.end(), isAlphanumeric))
        return std::nullopt;
    const qsizetype pidDot = body.lastIndexOf(QLatin1Char('.'), uniqueDot - 1);
    if (pidDot < 0)
        return std::nullopt;
    const QString digits = body.mid(pidDot + 1, uniqueDot - pidDot - 1);
    if (digits.isEmpty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    if (body.left(pidDot) != name || name.isEmpty())
        return std::nullopt;
    const pid_t pid = static_cast<pid_t>(digits.toLong());
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// The file a chain of links at path ends on (path itself when it is no link); a chain too long to be
// anything but a loop leaves path as it is, and the rename then replaces the link.
QString linkedPath(const QString& path) {
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth) {
        file.setFile(file.symLinkTarget());
        if (!file.isSymLink())
            return file.absoluteFilePath();
    }
    return path;
}

// The process's file mode creation mask, read without changing it: setting it to read it back would let
// a file that another thread creates meanwhile get the wrong mode.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool valid = false;
                const uint mask = line.mid(6).trimmed().toUInt(&valid, 8);
                if (valid)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    return mask;
}

// The mode of the file that replaces fileName in the folder: that of the regular file already there, so
// that a script in a working tree stays executable (git would see a mode change otherwise) and a shared
// file stays readable by the others it was readable by; else the one kind gives a new file.
mode_t replacementMode(int folderDescriptor, const QByteArray& fileName, AtomicFileKind kind) {
    struct stat existing {};
    if (::fstatat(folderDescriptor, fileName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode))
        return existing.st_mode & 0777;
    return kind == AtomicFileKind::privateFile ? 0600 : 0666 & ~currentUmask();
}

} // namespace

QString atomicTemporaryFileName(const QString& fileName, qint64 pid, const QString& unique) {
    return QLatin1Char('.') + fileName + QLatin1Char('.') + QString::number(pid) + QLatin1Char('.') + unique +
           QStringLiteral(".tmp");
}

void removeStaleTemporaryFiles(const QString& path) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const pid_t self = ::getpid();
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const std::optional<pid_t> owner = temporaryOwner(entry, target.fileName());
        if (!owner || *owner == self || ::kill(*owner, 0) == 0 || errno != ESRCH)
            continue;
        ::unlink(FileNameBytes::encode(folder.filePath(entry)).constData());
    }
}

bool writeFileAtomicallyIn(int folderDescriptor, const QString& shownFolder, const QString& fileName,
                           const QByteArray& contents, AtomicFileKind kind, QString* errorText) {
    const QString shownPath = shownFolder + QLatin1Char('/') + fileName;
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    QByteArray temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        QString unique;
        for (int index = 0; index < 6; ++index)
            unique += QLatin1Char(kAlphabet[random() % (sizeof(kAlphabet) - 1)]);
        // The process id in the name tells a later save whether the file's writer still runs.
        temporary = FileNameBytes::encode(atomicTemporaryFileName(fileName, ::getpid(), unique));
        descriptor = ::openat(folderDescriptor, temporary.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        return fail(errorText, QStringLiteral("cannot create a temporary file beside '%1'").arg(shownPath));

    const QString shownTemporary = shownFolder + QLatin1Char('/') + FileNameBytes::decode(temporary);
    const auto discard = [&](const QString& what, bool close) {
        const bool result = fail(errorText, what);
        if (close)
            ::close(descriptor);
        ::unlinkat(folderDescriptor, temporary.constData(), 0);
        return result;
    };
    if (!writeAll(descriptor, contents.constData(), static_cast<size_t>(contents.size())))
        return discard(QStringLiteral("cannot write '%1'").arg(shownTemporary), true);
    if (::fchmod(descriptor, replacementMode(folderDescriptor, FileNameBytes::encode(fileName), kind)) != 0)
        return discard(QStringLiteral("cannot set the mode of '%1'").arg(shownTemporary), true);
    if (::fsync(descriptor) != 0)
        return discard(QStringLiteral("cannot flush '%1'").arg(shownTemporary), true);
    if (::close(descriptor) != 0)
        return discard(QStringLiteral("cannot close '%1'").arg(shownTemporary), false);
    if (::renameat(folderDescriptor, temporary.constData(), folderDescriptor,
                   FileNameBytes::encode(fileName).constData()) != 0)
        return discard(QStringLiteral("cannot rename onto '%1'").arg(shownPath), false);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& contents, QString* errorText,
                         AtomicFileKind kind) {
    const QFileInfo target(kind == AtomicFileKind::userDocument ? linkedPath(path) : path);
    const QString folder = target.absolutePath();
    // A user's document goes into the folder the user named or no folder: one that is gone is not made
    // again somewhere the user may not look.
    if (kind == AtomicFileKind::privateFile && !QDir().mkpath(folder))
        return fail(errorText, QStringLiteral("cannot create folder '%1'").arg(folder));

    removeStaleTemporaryFiles(target.absoluteFilePath());
    const int folderDescriptor =
        ::open(FileNameBytes::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return fail(errorText, QStringLiteral("cannot open folder '%1'").arg(folder));
    const bool written =
        writeFileAtomicallyIn(folderDescriptor, folder, target.fileName(), contents, kind, errorText);
    ::close(folderDescriptor);
    return written;
}

std::optional<QString> moveFileAside(const QString& path, const QString& suffix) {
    const QByteArray source = FileNameBytes::encode(path);
    const auto fail = [&](int error) -> std::optional<QString> {
        TARN_LOG_ERROR("failed to move '{}' aside:\n{}", QUrl::fromLocalFile(path).toString(),
                       QString::fromLocal8Bit(std::strerror(error)));
        return std::nullopt;
    };
    struct stat info {};
    if (::lstat(source.constData(), &info) != 0)
        return fail(errno);
    // Every copy set aside before is kept: the first free name of ".bad", ".bad.2", ".bad.3" and so on.
    for (int number = 1;; ++number) {
        const QString aside =
            path + suffix + (number == 1 ? QString() : QLatin1Char('.') + QString::number(number));
        const QByteArray target = FileNameBytes::encode(aside);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // A file system that cannot refuse to replace: the name is checked first instead.
        if (errno != EINVAL && errno != ENOSYS)
            return fail(errno);
        if (::lstat(target.constData(), &info) == 0)
            continue;
        if (::rename(source.constData(), target.constData()) != 0)
            return fail(errno);
        return aside;
    }
}
