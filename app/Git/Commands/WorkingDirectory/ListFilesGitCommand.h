#pragma once

// The files that a set of ignore patterns would catch: shown before the user adds a pattern to an ignore
// file, and used afterwards to take caught tracked files out of the index.

#include <QString>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace ListFilesGitCommand {

// Tracked and modified files (and untracked ones when includeUntracked is set) that match any of the
// patterns (ignore-file syntax), relative to the working tree and unquoted, each once, in no particular
// order.
GitResult<QStringList> execute(const GitModule& gitModule, const QStringList& patterns,
                               bool includeUntracked);

} // namespace ListFilesGitCommand
