#pragma once

// The Git LFS runs that download objects: "git lfs pull [<remote>]" (the checkout's objects, replacing
// their pointers in the working tree) and "git lfs fetch <remote>" (into the local store only). git-lfs's
// per-file progress, written to the file named by "GIT_LFS_PROGRESS", becomes the job's progress
// (GitLfsProgressHandler); its output goes to the job. A canceled job gives canceled; a run that git ends
// with a failure status marks the monitor failed ("LFS pull failed", "LFS fetch failed") and fails with
// git's standard error. Each blocks the job thread it runs on.

#include <optional>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsPullGitCommand {
public:
    // Without a remote git-lfs takes the default one.
    static GitResult<> execute(const GitModule& gitModule, const std::optional<QString>& remote,
                               JobMonitor& monitor);
};

class LfsFetchGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const QString& remote, JobMonitor& monitor);
};
