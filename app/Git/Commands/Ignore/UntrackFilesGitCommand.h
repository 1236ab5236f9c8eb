#pragma once

// Removes paths from the index, leaving the files on disk.

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct UntrackFilesGitCommand {
    // Paths relative to the working tree, matched literally, in runs of at most 3000; the first failing
    // run ends the command and the earlier runs stay done.
    static GitResult<> execute(const GitModule& gitModule, const QStringList& paths,
                               JobMonitor* monitor = nullptr);
};
