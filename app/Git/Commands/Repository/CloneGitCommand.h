#pragma once

// Clones a remote repository into a new folder, with the job's progress and message, and a cancel that
// stops git and takes away what the clone made.

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

class CloneGitCommand {
public:
    // A URL or destination that begins with "-" is refused before git runs. Canceling the job stops git
    // and removes what the clone created: the destination folder when the clone made it (with any parent
    // folders that it made for it), or only the destination's content when the folder was there before.
    static GitResult<> execute(const QString& url, bool recurseSubmodules,
                               const QString& destinationDirectory, JobMonitor& monitor);

    static QStringList arguments(const QString& url, bool recurseSubmodules,
                                 const QString& destinationDirectory);
};

// Makes a new, empty repository in the existing folder path.
GitResult<> initRepository(const QString& path);
