#pragma once

// Releases Git LFS locks on files of the repository: "git lfs unlock" (with "--force" to remove other
// users' locks too) and the paths after "--", in the batches of LfsLockRun.h. When git says that files are
// locked by somebody else ("<path> is locked by <owner>"), the failure is lfsFileIsLocked with those paths,
// which the error window answers with a forced unlock; any other failure, even one without a word, is
// gitUnknownError with the failing runs' texts. The monitor says "LFS unlock failed" on failure. An empty
// list succeeds without running git.

#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class LfsUnlockGitCommand {
public:
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                               JobMonitor& monitor, bool force);

    // The paths that one run's standard error reports as locked by somebody else, in their order.
    static QStringList lockedPaths(const QString& stdErr);
};
