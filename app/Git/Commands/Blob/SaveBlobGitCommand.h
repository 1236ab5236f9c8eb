#pragma once

// Writes a file as it was at a commit into a folder under its own name, so that an external application
// can open the older version (the file history window).

#include <optional>

#include <QString>

#include "Models/GitModule.h"

namespace SaveBlobGitCommand {

// The content is git's "cat-file blob" of sha:filepath, unfiltered; the file is named after the last
// component of filepath and replaces one of that name. Without a destination it goes into the
// application's private temporary folder. The written path, or none when anything failed (a failed write
// is logged).
std::optional<QString> execute(const GitModule& gitModule, const QString& sha, const QString& filepath,
                               const std::optional<QString>& destination = std::nullopt);

} // namespace SaveBlobGitCommand
