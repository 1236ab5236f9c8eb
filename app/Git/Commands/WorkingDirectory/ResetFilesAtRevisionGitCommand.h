#pragma once

// Puts selected files back to their state at a revision, index entry and working-tree file alike; a file
// that the revision does not have is deleted from the working tree. Two git runs per file, in list order;
// the first failure ends the command, and so does a cancel of monitor (the files before it stay reset).

#include <memory>
#include <vector>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class JobMonitor;

class ResetFilesAtRevisionGitCommand {
public:
    // A revision text that begins with "-" is refused before git runs.
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& changedFiles,
                               const QString& targetString, JobMonitor& monitor);
};
