#pragma once

// The jobs of the pulls, which run after their sheet closed (or without one, the quick pull): the pull of a
// remote branch into the checked-out branch and the fast-forward of one local branch to its upstream, whose
// git steps are PullOperations. Each ends on the main thread with the error window for a failure (a remote
// out of reach offers Retry, the same job again) and a refresh of the tab; the tab is held only weakly, so a
// tab closed meanwhile gets nothing.

#include <memory>
#include <optional>

#include <QString>

#include "Git/Commands/Operations/PullOperations.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Models/ErrorSuggestion.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Subdomain.h"

class TabContext;

namespace PullJobs {

// "Pull '<remote>/<branch>'".
QString pullJobName(const PullRequest& request);
// "Pull <remote>/<branch> into <local>".
QString fastForwardJobName(const PullOperations::FastForwardRequest& request);

// The submodules the tab updates after an operation that moved the working tree.
SubmodulesToUpdate submodulesToUpdate(const TabContext& repositoryController);

// The parts a pull may change: head, references, revisions, stashes, submodules, the tracker and custom
// command settings, the status and the changed files.
Subdomain pullRefreshSubdomain();

// On the main thread: nothing when the tab is gone; a failure goes to the error window unless the user
// canceled the job (a job canceled while the changes wait in the autostash still says so), with suggestion
// above it; then the tab reads pullRefreshSubdomain() again, keeping its selection.
void finishPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                const JobMonitor& monitor, std::optional<ErrorSuggestion> suggestion = std::nullopt);

std::shared_ptr<Job> pullJob(PullRequest request, std::weak_ptr<TabContext> repositoryController);

// On the main thread: nothing when the tab is gone; every failure goes to the error window (a canceled job
// too) with suggestion above it; the head is read again when the branch is the checked-out one, and
// references and revisions always.
void finishFastForwardPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                           const LocalBranch& localBranch,
                           std::optional<ErrorSuggestion> suggestion = std::nullopt);

std::shared_ptr<Job> fastForwardPullJob(PullOperations::FastForwardRequest request,
                                        std::weak_ptr<TabContext> repositoryController);

} // namespace PullJobs
