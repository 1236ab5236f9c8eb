#pragma once

// Writes a file as it was at a commit into a folder, so that another application can open the commit's
// version (the file tree's Open and Open With). Without a destination the folder is a new one of its own
// inside the application's private temporary folder, so that two versions of one name never meet. The
// file keeps its own name, which can never leave that folder: an empty name, "." and ".." are refused,
// and the file is created afresh (never through a symbolic link, never over an existing file) and
// readable only by this user.

#include <optional>

#include <QString>

#include "Models/GitModule.h"

namespace SaveBlobGitCommand {

// The content is git's "cat-file blob" of sha:filepath, unfiltered. The written path, or none when
// anything failed (logged).
std::optional<QString> execute(const GitModule& gitModule, const QString& sha, const QString& filepath,
                               const std::optional<QString>& destination = std::nullopt);

// Whether name may be the name of the saved file: one path component that is neither "." nor "..".
bool isSafeFileName(const QString& name);

// Creates folder/name exclusively (O_EXCL, O_NOFOLLOW, mode 0600) and writes data into it; false (logged)
// when the name is unsafe or the file cannot be created or written.
bool writeExclusive(const QString& folder, const QString& name, const QByteArray& data);

} // namespace SaveBlobGitCommand
