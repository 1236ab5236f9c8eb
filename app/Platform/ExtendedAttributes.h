#pragma once

// Extended attributes of files (Linux xattrs), the home of the desktop's file tags ("user.xdg.tags").
// Failures come back as the errno value of the call; symbolic links are followed.

#include <expected>
#include <optional>

#include <QByteArray>
#include <QString>

namespace ExtendedAttributes {

// The attribute's value; none when the file has no such attribute.
std::expected<std::optional<QByteArray>, int> read(const QString& path, const char* name);
std::expected<void, int> write(const QString& path, const char* name, const QByteArray& value);
// Removing an attribute the file does not have succeeds.
std::expected<void, int> remove(const QString& path, const char* name);

} // namespace ExtendedAttributes
