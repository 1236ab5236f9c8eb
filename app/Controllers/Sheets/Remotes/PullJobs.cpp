/*
 * Builds the jobs that run a pull or a fast-forward and carries their outcome back to the tab. A
 * job's body runs the git steps through PullOperations, then posts a lambda with runOnMain, which
 * works out an optional retry suggestion and hands it with the result to finishPull or
 * finishFastForwardPull. Those two lock the weak tab pointer, show the error and refresh the tab.
 * A retry builds a new job from a copy of the request through the same functions, so it ends the
 * same way as the first attempt.
 */
#include "Controllers/Sheets/Remotes/PullJobs.h"

#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Jobs/JobQueue.h"
#include "Models/ErrorSuggestion.h"
#include "Platform/MainThread.h"

namespace PullJobs {

namespace {

// Schedules job on the tab's queue, when the tab is still there.

// A pull blocked by local changes is run again with the changes stashed first and applied again after a
// clean pull (kept in the stash list when that pull or the apply fails); a pull whose remote could not be
// reached is run again as it was.
std::optional<ErrorSuggestion> pullSuggestion(const ResultError& error, const PullRequest& request,
                                              const std::weak_ptr<TabContext>& weak) {
    using namespace RemoteFailureSuggestions;
    // Asked first, so the stash offer below is considered only when this gives nothing. The lambda
    // copies the request and holds the tab weakly, because it may be run long after the failed job
    // has ended.
    if (auto unreachable = RemoteJobs::unreachableSuggestion(
            error, request.remote.name(), RemoteOperation::pull,
            [weak, request] { RemoteJobs::scheduleOnTab(weak, pullJob(request, weak)); }))
        return unreachable;
    // The retry built below has stashAndReapply set, so if it fails in turn it stops here and the
    // stash offer can't repeat itself.
    if (request.stashAndReapply || !isPullBlockedByLocalChanges(error))
        return std::nullopt;
    PullRequest retry = request;
    retry.stashAndReapply = true;
    // The failure itself shows that local changes exist, whatever the first request said. For
    // example, a file edited after a request was made with hasLocalChanges false would otherwise
    // enter the retry as no change at all.
    retry.hasLocalChanges = true;
    return ErrorSuggestion{pullBlockedHeadline(), stashAndRetryTitle(),
                           [weak, retry] { RemoteJobs::scheduleOnTab(weak, pullJob(retry, weak)); }};
}

} // namespace

QString pullJobName(const PullRequest& request) {
    // A request without a target branch gives "Pull ''" rather than reading through a null
    // pointer.
    return QStringLiteral("Pull '") + (request.targetBranch ? request.targetBranch->name() : QString()) +
           '\'';
}

QString fastForwardJobName(const PullOperations::FastForwardRequest& request) {
    return QStringLiteral("Pull ") + (request.remoteBranch ? request.remoteBranch->name() : QString()) +
           QStringLiteral(" into ") + (request.localBranch ? request.localBranch->name() : QString());
}

SubmodulesToUpdate submodulesToUpdate(const TabContext& repositoryController) {
    SubmodulesToUpdate result;
    for (const SubmoduleUpdateEntry& entry : repositoryController.submodulesToUpdateOnCheckout())
        result.submodules.emplace_back(Submodule(entry.path, entry.isActive), entry.hasChanges);
    return result;
}

Subdomain pullRefreshSubdomain() {
    return {Subdomain::head,       Subdomain::revisions,          Subdomain::stashes,
            Subdomain::submodules, Subdomain::bugTrackerSettings, Subdomain::customCommands,
            Subdomain::references, Subdomain::repositoryStatus,   Subdomain::changedFiles};
}

void finishPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                const JobMonitor& monitor, std::optional<ErrorSuggestion> suggestion) {
    // The locked pointer keeps the tab alive for the rest of the function, from the error sheet to
    // the refresh.
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    // Silence needs both halves: a canceled monitor and an error of the canceled kind. A canceled
    // job that came back with another error still shows it.
    if (!result &&
        !(monitor.state() == JobMonitorState::canceled && result.error().is(ResultError::Kind::canceled)))
        controller->showErrorSheet(result.error(), std::move(suggestion));
    // Runs after a failure or a cancel too, since a pull that stopped part way may already have
    // changed references or the working tree.
    controller->refresh(pullRefreshSubdomain(), std::nullopt, true);
}

std::shared_ptr<Job> pullJob(PullRequest request, std::weak_ptr<TabContext> repositoryController) {
    // Taken before the call, because request is moved into the lambda there and the order in which
    // arguments are evaluated is not fixed.
    QString name = pullJobName(request);
    return Job::create(
        std::move(name), RemoteJobs::afterSheetFlags(),
        [request = std::move(request), controller = std::move(repositoryController)](JobMonitor& monitor) {
            GitResult<> result = PullOperations::runPull(monitor, request);
            // The main-thread lambda may run after this body has returned, so it shares ownership
            // of the monitor. finishPull reads the state at that later moment, not when git ended.
            std::shared_ptr<JobMonitor> shared = monitor.shared_from_this();
            runOnMain([controller, request, result = std::move(result), shared] {
                // The error window that finishPull shows heads the failure with it.
                std::optional<ErrorSuggestion> suggestion;
                if (!result)
                    suggestion = pullSuggestion(result.error(), request, controller);
                finishPull(controller, result, *shared, std::move(suggestion));
            });
        });
}

void finishFastForwardPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                           const LocalBranch& localBranch, std::optional<ErrorSuggestion> suggestion) {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    if (!result)
        controller->showErrorSheet(result.error(), std::move(suggestion));
    // Moving a branch that isn't checked out leaves HEAD alone: fast-forwarding main while on
    // topic needs only the revisions and references below.
    if (localBranch.isActive())
        controller->invalidate(Subdomain::head);
    controller->refresh({Subdomain::revisions, Subdomain::references}, std::nullopt, true);
}

std::shared_ptr<Job> fastForwardPullJob(PullOperations::FastForwardRequest request,
                                        std::weak_ptr<TabContext> repositoryController) {
    QString name = fastForwardJobName(request);
    return Job::create(
        std::move(name), RemoteJobs::afterSheetFlags(),
        [request = std::move(request), controller = std::move(repositoryController)](JobMonitor& monitor) {
            GitResult<> result = PullOperations::runFastForwardPull(monitor, request);
            runOnMain([controller, request, result = std::move(result)] {
                // A remote out of reach: the error window that finishFastForwardPull shows offers the
                // same fast-forward again.
                std::optional<ErrorSuggestion> suggestion;
                // The unreachable remote is the only failure with an offer here; unlike
                // pullSuggestion, there is no stash retry.
                if (!result)
                    suggestion = RemoteJobs::unreachableSuggestion(
                        result.error(), request.remote.name(),
                        RemoteFailureSuggestions::RemoteOperation::pull, [controller, request] {
                            // The new job is built when the retry is chosen, from the request and
                            // the weak tab pointer kept in this lambda.
                            RemoteJobs::scheduleOnTab(controller, fastForwardPullJob(request, controller));
                        });
                finishFastForwardPull(controller, result, *request.localBranch, std::move(suggestion));
            });
        });
}

} // namespace PullJobs
