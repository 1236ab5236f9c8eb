#pragma once

// The newest commit that changed a file, counting from a given commit or from HEAD and following the file
// through renames: where the blame window starts.

#include <optional>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace GetFileLastRevisionGitCommand {

// path is relative to the working tree and taken literally. notFound when no commit up to the start
// touched it; git's failure for a start that does not exist.
GitResult<Sha> execute(const GitModule& gitModule, const QString& path, const std::optional<Sha>& revision);

} // namespace GetFileLastRevisionGitCommand
