#pragma once

// The git steps of the pulls, run on a job's thread: the pull of a remote branch into the checked-out branch
// (from the pull sheet and the quick pull) through the local-changes engine, with an optional autostash that
// is reapplied after a clean pull, and the fast-forward of one local branch to its upstream. Each pauses the
// file-system monitor while it runs and updates the submodules afterwards (also after a failed pull or
// fast-forward).

#include <memory>

#include <QDateTime>
#include <QString>

#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

// The inputs of one pull, all taken on the main thread when the job is scheduled.
struct PullRequest {
    std::shared_ptr<const GitModule> gitModule;
    Remote remote = Remote(QString(), RepositoryUrl(QString()));
    // The branch the job is named after (the selected one, or the upstream that is pulled).
    std::shared_ptr<const RemoteBranch> targetBranch;
    // The branch named on git's command line; none pulls the checked-out branch's upstream (with pruning).
    std::shared_ptr<const RemoteBranch> branchArgument;
    bool rebase = false;
    bool fetchTags = false;
    bool stashAndReapply = false;
    bool hasLocalChanges = false;
    SubmodulesToUpdate submodules;
};

namespace PullOperations {

// "Tarn autostash " and the date and time.
QString autostashMessage(const QDateTime& now = QDateTime::currentDateTime());

// The pull as an operation of the local-changes engine: the stash (when asked for and there are tracked
// changes), git's pull, the pop of that stash after a clean pull, the submodule update; every in-progress
// text goes to the job's monitor at progress 10.
LocalChangesOperation pullOperation(const PullRequest& request, JobMonitor& monitor,
                                    const QDateTime& now = QDateTime::currentDateTime());
// The body: the operation, after which a successful run gives the monitor back the pull's own summary
// ("Already up to date", "Pulled '…'") when git left one.
GitResult<> runPull(JobMonitor& monitor, const PullRequest& request);

// The inputs of one fast-forward of localBranch to its upstream remoteBranch on remote.
struct FastForwardRequest {
    std::shared_ptr<const GitModule> gitModule;
    Remote remote = Remote(QString(), RepositoryUrl(QString()));
    std::shared_ptr<const RemoteBranch> remoteBranch;
    std::shared_ptr<const LocalBranch> localBranch;
    SubmodulesToUpdate submodules;
};

// The checked-out branch by a fast-forward-only pull, any other by a fetch into it; then the submodules,
// whatever the fast-forward gave. The first failure is the result.
GitResult<> runFastForwardPull(JobMonitor& monitor, const FastForwardRequest& request);

} // namespace PullOperations
