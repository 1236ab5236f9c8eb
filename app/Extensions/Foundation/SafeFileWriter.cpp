#include "Extensions/Foundation/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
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
    Descriptor folder(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        if (missing)
            *missing = errno == ENOENT;
        *error = errorText(base, errno);
        return Descriptor();
    }
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        const QByteArray name = QFile::encodeName(parts[index]);
        if (create && ::mkdirat(folder.get(), name.constData(), 0755) != 0 && errno != EEXIST) {
            *error = errorText(parts[index], errno);
            return Descriptor();
        }
        Descriptor next(
            ::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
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
    const QByteArray name = QFile::encodeName(parts.back());
    std::random_device random;
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && !file.valid(); ++attempt) {
        temporary = "." + name + "." + QByteArray::number(random(), 16) + ".tmp";
        file.reset(::openat(folder.get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!file.valid() && errno != EEXIST)
            break;
    }
    if (!file.valid()) {
        if (errorText)
            *errorText = ::errorText(parts.back(), errno);
        return false;
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.get(), data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int code = errno;
            ::unlinkat(folder.get(), temporary.constData(), 0);
            if (errorText)
                *errorText = ::errorText(parts.back(), code);
            return false;
        }
        data += written;
        left -= written;
    }
    // The file's umask-reduced mode is replaced by the usual one for a file people commit.
    ::fchmod(file.get(), 0644);
    if (::fsync(file.get()) != 0 ||
        ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0) {
        const int code = errno;
        ::unlinkat(folder.get(), temporary.constData(), 0);
        if (errorText)
            *errorText = ::errorText(parts.back(), code);
        return false;
    }
    return true;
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
        if (missing)
            return true;
        if (errorText)
            *errorText = error;
        return false;
    }
    if (::unlinkat(folder.get(), QFile::encodeName(parts.back()).constData(), 0) != 0 && errno != ENOENT) {
        if (errorText)
            *errorText = ::errorText(parts.back(), errno);
        return false;
    }
    return true;
}
