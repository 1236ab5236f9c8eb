#pragma once

// Switches the working tree to a branch by its name ("git checkout --progress [--force] <name> --"),
// with Git LFS download progress, run again while another process holds the index lock. A successful run
// leaves git's tracking summary (or the switch) as the job's closing message. The "--" after the name
// keeps a name that is no branch from being taken for a file to restore.

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"

class CheckoutGitCommand {
public:
    // Blocks until git has finished. A name that begins with "-" is refused before git runs.
    static GitResult<> execute(const GitModule& gitModule, const Reference& branch, bool force,
                               JobMonitor& monitor);

    // The closing message for git's standard error of a successful checkout, if it has one.
    static std::optional<QString> summary(const QString& stderrText);
};
