#include "Platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <QDir>
#include <QFile>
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
        ::unlink(QFile::encodeName(folder.filePath(entry)).constData());
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& contents, QString* errorText) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(errorText, QStringLiteral("cannot create folder '%1'").arg(folder));

    removeStaleTemporaryFiles(path);
    // The process id in the name tells a later save whether the file's writer still runs.
    QByteArray pattern =
        QFile::encodeName(folder + QLatin1Char('/') +
                          atomicTemporaryFileName(target.fileName(), ::getpid(), QStringLiteral("XXXXXX")));
    const int descriptor = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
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
