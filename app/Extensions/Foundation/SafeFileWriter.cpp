/*
 * Walks from a base folder to a file one path component at a time, each step relative to the
 * descriptor of the folder before it, so that a folder swapped for a link during the walk cannot
 * redirect the rest. Writing and removing share this walk in openParent and then act on the last
 * component relative to the folder it returns. They differ in what a missing folder means: writing
 * creates it, removing takes it as proof that the file is already gone.
 */
#include "Extensions/Foundation/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

#include "Platform/AtomicFile.h"
#include "Utils/FileNameBytes.h"

namespace {

// Owns one file descriptor and closes it at the end of its life; -1 stands for none. It can be
// moved but not copied, so that no descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // The exchange empties other before reset closes anything, so moving a descriptor onto
        // itself keeps it open.
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Descriptor() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

QString errorText(const QString& what, int error) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Opens the folder that holds relativePath's last component, every folder below base opened with
// O_NOFOLLOW and created when missing (create) or reported missing.
Descriptor openParent(const QString& base, const QStringList& parts, bool create, QString* error,
                      bool* missing) {
    Descriptor folder(::open(FileNameBytes::encode(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        if (missing)
            *missing = errno == ENOENT;
        *error = errorText(base, errno);
        return Descriptor();
    }
    // The last component is left to the caller: for "a/b/file" the loop opens a, then b inside it.
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        const QByteArray name = FileNameBytes::encode(parts[index]);
        // EEXIST is no failure here; whether the existing entry is a real folder is settled by the
        // openat below.
        if (create && ::mkdirat(folder.get(), name.constData(), 0755) != 0 && errno != EEXIST) {
            *error = errorText(parts[index], errno);
            return Descriptor();
        }
        Descriptor next(
            ::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            // errno is saved at once, since building the message may change it.
            const int code = errno;
            if (missing)
                *missing = code == ENOENT;
            *error = code == ELOOP || code == ENOTDIR
                         ? QStringLiteral("'%1' is not a folder (a symbolic link is not followed)")
                               .arg(parts.mid(0, index + 1).join(QLatin1Char('/')))
                         : errorText(parts[index], code);
            return Descriptor();
        }
        folder = std::move(next);
    }
    return folder;
}

QStringList split(const QString& relativePath) {
    return relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

bool SafeFileWriter::write(const QString& base, const QString& relativePath, const QByteArray& bytes,
                           QString* errorText) {
    QString error;
    const QStringList parts = split(relativePath);
    Descriptor folder = parts.isEmpty() ? Descriptor() : openParent(base, parts, true, &error, nullptr);
    if (!folder.valid()) {
        if (errorText)
            *errorText = parts.isEmpty() ? QStringLiteral("No file name") : error;
        return false;
    }
    const QString shownFolder = (QStringList{base} + parts.mid(0, parts.size() - 1)).join(QLatin1Char('/'));
    return writeFileAtomicallyIn(folder.get(), shownFolder, parts.back(), bytes,
                                 AtomicFileKind::repositoryFile, errorText);
}

bool SafeFileWriter::remove(const QString& base, const QString& relativePath, QString* errorText) {
    QString error;
    bool missing = false;
    const QStringList parts = split(relativePath);
    if (parts.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("No file name");
        return false;
    }
    Descriptor folder = openParent(base, parts, false, &error, &missing);
    if (!folder.valid()) {
        // With a folder on the way gone, the file cannot exist either, so there is nothing left to
        // remove.
        if (missing)
            return true;
        if (errorText)
            *errorText = error;
        return false;
    }
    if (::unlinkat(folder.get(), FileNameBytes::encode(parts.back()).constData(), 0) != 0 &&
        errno != ENOENT) {
        // The leading :: is needed because the parameter errorText hides the helper of that name.
        if (errorText)
            *errorText = ::errorText(parts.back(), errno);
        return false;
    }
    return true;
}
