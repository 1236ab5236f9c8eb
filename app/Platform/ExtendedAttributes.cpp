/*
 * Wraps the Linux xattr calls for paths given as QString, encoding each path to bytes first and
 * turning errno into the error value. A missing attribute counts as an ordinary result when
 * reading or removing, not as an error.
 */
#include "Platform/ExtendedAttributes.h"
#include "Utils/FileNameBytes.h"

#include <cerrno>

#include <sys/xattr.h>

#include <QFile>

namespace ExtendedAttributes {

std::expected<std::optional<QByteArray>, int> read(const QString& path, const char* name) {
    const QByteArray encodedPath = FileNameBytes::encode(path);
    // The value can grow between asking for its size and reading it; ask again then.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::getxattr(encodedPath.constData(), name, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA)
                return std::optional<QByteArray>();
            return std::unexpected(errno);
        }
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = ::getxattr(encodedPath.constData(), name, value.data(), value.size());
        if (read >= 0) {
            // The value may have shrunk since its size was asked: with 10 bytes expected and 6
            // read, the unfilled 4 are cut off.
            value.truncate(read);
            return std::optional<QByteArray>(value);
        }
        if (errno == ENODATA)
            return std::optional<QByteArray>();
        // ERANGE means that the buffer became too small, so only this error leads to another
        // attempt.
        if (errno != ERANGE)
            return std::unexpected(errno);
    }
    // The value outgrew its buffer in all eight attempts.
    return std::unexpected(ERANGE);
}

std::expected<void, int> write(const QString& path, const char* name, const QByteArray& value) {
    const QByteArray encodedPath = FileNameBytes::encode(path);
    // Flags of 0 create the attribute or replace its value.
    if (::setxattr(encodedPath.constData(), name, value.constData(), value.size(), 0) != 0)
        return std::unexpected(errno);
    return {};
}

std::expected<void, int> remove(const QString& path, const char* name) {
    const QByteArray encodedPath = FileNameBytes::encode(path);
    if (::removexattr(encodedPath.constData(), name) != 0 && errno != ENODATA)
        return std::unexpected(errno);
    return {};
}

} // namespace ExtendedAttributes
