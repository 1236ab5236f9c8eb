#pragma once

// Writes one version of one tracked file into a folder outside the working tree, with "git restore"
// pointed at that folder as its work tree: the file as a commit has it, or as the index has it.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class RestoreFileGitCommand {
public:
    // The file at sha. Success gives the written file's path: the destination with the whole relative
    // path appended. Blocks until git has finished.
    static GitResult<QString> execute(const GitModule& gitModule, const QString& sha, const QString& path,
                                      const QString& destination, JobMonitor& monitor);
    // The staged version.
    static GitResult<QString> execute(const GitModule& gitModule, const QString& path,
                                      const QString& destination, JobMonitor& monitor);
};
