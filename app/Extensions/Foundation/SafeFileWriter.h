#pragma once

// Writing and removing files inside a folder whose content someone else may have put in place (a
// repository's working tree or git directory): every folder below the base and the file itself are
// reached without following a symbolic link, so a committed link cannot turn a write into one of the
// user's own files, and a write replaces the file in one rename, so a reader sees the old bytes or the
// new ones, never a part.

#include <QByteArray>
#include <QString>

namespace SafeFileWriter {

// Writes bytes to base/relativePath ("a/b/file"), creating missing folders below base (mode 0755) and
// replacing the file, or a symbolic link in its place, by a new regular file (with the mode a repository's
// file gets: that of the regular file it replaces, else 0666 less the umask). The base itself
// is opened as given. Fails (false, errorText says why) when a folder on the way is a symbolic link or not
// a folder, or on any write error; nothing is left half-written.
bool write(const QString& base, const QString& relativePath, const QByteArray& bytes, QString* errorText);

// Removes base/relativePath (a link is removed itself, never its target). A missing file is no failure.
bool remove(const QString& base, const QString& relativePath, QString* errorText);

} // namespace SafeFileWriter
