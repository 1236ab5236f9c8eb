#pragma once

// The background work of the pulls: the pull of a remote branch into the checked-out branch (from the pull
// sheet and the quick pull), with an optional autostash that is reapplied after a clean pull, and the
// fast-forward of one local branch to its upstream. Each job pauses the file-system monitor while it runs,
// updates the submodules afterwards (also after a failed pull or fast-forward), and ends on the main thread
// with the error window for a failure and a refresh of the tab; the tab is held only weakly, so a tab closed
// meanwhile gets nothing. The bodies run on a job's thread and touch no widget.

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/Subdomain.h"

class TabContext;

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

    // "Pull '<remote>/<branch>'".
    QString jobName() const;
};

namespace PullJobs {

// The submodules the tab updates after an operation that moved the working tree.
SubmodulesToUpdate submodulesToUpdate(const TabContext& repositoryController);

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

// The parts a pull may change: head, references, revisions, stashes, submodules, the tracker and custom
// command settings, the status and the changed files.
Subdomain pullRefreshSubdomain();

// On the main thread: nothing when the tab is gone; a failure goes to the error window unless the user
// canceled the job (a job canceled while the changes wait in the autostash still says so); then the tab
// reads pullRefreshSubdomain() again, keeping its selection.
void finishPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                const JobMonitor& monitor);

std::shared_ptr<Job> pullJob(PullRequest request, std::weak_ptr<TabContext> repositoryController);

// The inputs of one fast-forward of localBranch to its upstream remoteBranch on remote.
struct FastForwardRequest {
    std::shared_ptr<const GitModule> gitModule;
    Remote remote = Remote(QString(), RepositoryUrl(QString()));
    std::shared_ptr<const RemoteBranch> remoteBranch;
    std::shared_ptr<const LocalBranch> localBranch;
    SubmodulesToUpdate submodules;

    // "Pull <remote>/<branch> into <local>".
    QString jobName() const;
};

// The checked-out branch by a fast-forward-only pull, any other by a fetch into it; then the submodules,
// whatever the fast-forward gave. The first failure is the result.
GitResult<> runFastForwardPull(JobMonitor& monitor, const FastForwardRequest& request);

// On the main thread: nothing when the tab is gone; every failure goes to the error window (a canceled job
// too); the head is read again when the branch is the checked-out one, and references and revisions always.
void finishFastForwardPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                           const LocalBranch& localBranch);

std::shared_ptr<Job> fastForwardPullJob(FastForwardRequest request,
                                        std::weak_ptr<TabContext> repositoryController);

} // namespace PullJobs
