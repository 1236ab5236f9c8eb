#pragma once

// Takes Git LFS locks on files of the repository: "git lfs lock" with the paths after "--", at most 4000
// paths per run (LfsLockRun.h). The runs' progress and output go to the job's monitor. An empty list
// succeeds without running git. When a run fails, even without a word, the failure carries git's standard
// output and standard error of the failing runs, and the monitor says "LFS lock failed".

#include <QStringList>

#include "Git/Commands/GitLfs/LfsLockRun.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsLockGitCommand {
public:
    static constexpr qsizetype maximumPathsPerRun = LfsLockRun::maximumPathsPerRun;

    static GitResult<> execute(const GitModule& gitModule, const QStringList& paths, JobMonitor& monitor);
};
