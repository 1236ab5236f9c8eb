#pragma once

// Clones a remote repository into a new folder, with the job's progress and message, and a cancel that
// stops git and takes away what the clone made.

#include <optional>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

class CloneGitCommand {
public:
    // A clone that git made, with what became of its submodules.
    struct Cloned {
        // git's report when the repository itself was cloned and checked out but one of its submodules
        // could not be cloned: the clone is complete and can be opened, and the submodules can be updated
        // later. None when the submodules were cloned or not asked for.
        std::optional<ResultError> submodulesFailure;
    };

    // A URL or destination that begins with "-" is refused before git runs. Canceling the job stops git
    // and removes what the clone created: the destination folder when the clone made it (with any parent
    // folders that it made for it), or only the destination's content when the folder was there before.
    // The job's progress follows git's progress reports ("Receiving objects: 45%").
    static GitResult<Cloned> execute(const QString& url, bool recurseSubmodules,
                                     const QString& destinationDirectory, JobMonitor& monitor);

    static QStringList arguments(const QString& url, bool recurseSubmodules,
                                 const QString& destinationDirectory);
};

// Makes a new, empty repository in the existing folder path.
GitResult<> initRepository(const QString& path);
