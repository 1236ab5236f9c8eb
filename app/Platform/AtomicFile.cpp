#include "Platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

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

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& contents, QString* errorText) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(errorText, QStringLiteral("cannot create folder '%1'").arg(folder));

    QByteArray pattern =
        QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return fail(errorText, QStringLiteral("cannot create a temporary file beside '%1'").arg(path));

    const auto discard = [&](const QString& what) {
        const bool result = fail(errorText, what);
        ::close(descriptor);
        ::unlink(pattern.constData());
        return result;
    };
    if (!writeAll(descriptor, contents.constData(), static_cast<size_t>(contents.size())))
        return discard(QStringLiteral("cannot write '%1'").arg(QFile::decodeName(pattern)));
    if (::fsync(descriptor) != 0)
        return discard(QStringLiteral("cannot flush '%1'").arg(QFile::decodeName(pattern)));
    if (::close(descriptor) != 0) {
        const bool result =
            fail(errorText, QStringLiteral("cannot close '%1'").arg(QFile::decodeName(pattern)));
        ::unlink(pattern.constData());
        return result;
    }
    if (::rename(pattern.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const bool result = fail(errorText, QStringLiteral("cannot rename onto '%1'").arg(path));
        ::unlink(pattern.constData());
        return result;
    }
    return true;
}
