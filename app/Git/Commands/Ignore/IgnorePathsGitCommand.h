#pragma once

// Ignoring chosen paths at once, from the local changes lists: each path becomes one line of the
// top-level ".gitignore" that matches that path and nothing else (every character that ignore patterns
// give a meaning to is escaped, and a file in the top folder is anchored there), the tracked files among
// them leave the index (they stay on disk), and the lines are appended. A path that cannot be written as
// one line (it holds a line break) is refused before anything changes. Runs on the caller's thread (a
// job's).

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct IgnorePathsGitCommand {
    // The ignore line for path (relative to the top of the working tree, folders separated by "/").
    static GitResult<QString> pattern(const QString& path);
    // Nothing is written unless every path has its line. A failure to untrack is only logged.
    static GitResult<> execute(const GitModule& gitModule, const QStringList& paths,
                               JobMonitor* monitor = nullptr);
};
