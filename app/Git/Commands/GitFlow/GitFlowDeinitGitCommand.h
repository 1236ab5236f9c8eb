#pragma once

// Removes a repository's git-flow set-up: the sections "gitflow.path", "gitflow.prefix" and
// "gitflow.branch" of its own configuration file. Only the sections that the file holds are removed, so a
// repository without git-flow is left as it is and reports no failure; a removal that git refuses (a
// locked configuration file, say) is reported, after the others have been tried.

#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class GitFlowDeinitGitCommand {
public:
    // The sections, in the order they are removed.
    static const QStringList& sections();
    static GitResult<> execute(const GitModule& gitModule, JobMonitor* monitor = nullptr);
};
