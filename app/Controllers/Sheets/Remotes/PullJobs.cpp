#include "Controllers/Sheets/Remotes/PullJobs.h"

#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Errors/ErrorSuggestion.h"
#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Remotes/FastForwardPullGitCommand.h"
#include "Git/Commands/Remotes/PullGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

QString PullRequest::jobName() const {
    return QStringLiteral("Pull '") + (targetBranch ? targetBranch->name() : QString()) + '\'';
}

QString PullJobs::FastForwardRequest::jobName() const {
    return QStringLiteral("Pull ") + (remoteBranch ? remoteBranch->name() : QString()) +
           QStringLiteral(" into ") + (localBranch ? localBranch->name() : QString());
}

namespace PullJobs {

namespace {

// The pull's own summary, kept by its step for the end of a successful job.
struct PullSummary {
    std::optional<QString> message;
};

// A pull blocked by local changes is run again with the changes stashed first and applied again after a
// clean pull (kept in the stash list when that pull or the apply fails).
std::optional<ErrorSuggestion> pullSuggestion(const ResultError& error, const PullRequest& request,
                                              const std::weak_ptr<TabContext>& weak) {
    using namespace RemoteFailureSuggestions;
    if (request.stashAndReapply || !isPullBlockedByLocalChanges(error))
        return std::nullopt;
    PullRequest retry = request;
    retry.stashAndReapply = true;
    retry.hasLocalChanges = true;
    return ErrorSuggestion{pullBlockedHeadline(), stashAndRetryTitle(), [weak, retry] {
                               const auto controller = weak.lock();
                               if (const auto queue = controller ? controller->jobQueue() : nullptr)
                                   queue->schedule(pullJob(retry, weak));
                           }};
}

} // namespace

SubmodulesToUpdate submodulesToUpdate(const TabContext& repositoryController) {
    SubmodulesToUpdate result;
    for (const SubmoduleUpdateEntry& entry : repositoryController.submodulesToUpdateOnCheckout())
        result.submodules.emplace_back(Submodule(entry.path, entry.isActive), entry.hasChanges);
    return result;
}

QString autostashMessage(const QDateTime& now) {
    return QStringLiteral("Tarn autostash ") + mediumDateShortTimeText(now);
}

LocalChangesOperation pullOperation(const PullRequest& request, JobMonitor& monitor, const QDateTime& now) {
    LocalChangesOperation operation;
    operation.gitModule = request.gitModule;
    operation.stashMessage = autostashMessage(now);
    operation.submodules = request.submodules;
    operation.postStatus = [&monitor](const QString& text) {
        if (!text.isEmpty())
            monitor.update(10, text, JobMonitorState::inProgress);
    };
    // The pull sets its own progress texts.
    operation.steps.push_back({QString(), [request](JobMonitor& jobMonitor) {
                                   return PullGitCommand::execute(
                                       request.gitModule, request.remote, request.branchArgument.get(),
                                       request.rebase, request.fetchTags, jobMonitor);
                               }});
    return operation;
}

GitResult<> runPull(JobMonitor& monitor, const PullRequest& request) {
    if (!request.gitModule)
        return gitFailure(ResultError::bug(QStringLiteral("A pull without repository")));
    const auto pause = FsMonitor::PauseGuard::pauseShared(request.gitModule);
    LocalChangesOperation operation = pullOperation(request, monitor);
    PullSummary summary;
    operation.stepsDidEnd = [&](const GitResult<>& result) {
        if (result && monitor.state() == JobMonitorState::succeeded)
            summary.message = monitor.progressMessage();
    };
    const bool stash = request.stashAndReapply && request.hasLocalChanges;
    GitResult<> result =
        operation.runJob(false, stash ? CheckoutStashMode::stashFirst : CheckoutStashMode::noStash, monitor);
    if (result && summary.message)
        monitor.update(100, *summary.message, JobMonitorState::succeeded);
    return result;
}

Subdomain pullRefreshSubdomain() {
    return {Subdomain::head,       Subdomain::revisions,          Subdomain::stashes,
            Subdomain::submodules, Subdomain::bugTrackerSettings, Subdomain::customCommands,
            Subdomain::references, Subdomain::repositoryStatus,   Subdomain::changedFiles};
}

void finishPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                const JobMonitor& monitor) {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    if (!result &&
        !(monitor.state() == JobMonitorState::canceled && result.error().is(ResultError::Kind::canceled)))
        controller->showErrorSheet(result.error());
    controller->refresh(pullRefreshSubdomain(), std::nullopt, true);
}

std::shared_ptr<Job> pullJob(PullRequest request, std::weak_ptr<TabContext> repositoryController) {
    QString name = request.jobName();
    return Job::create(
        std::move(name), RemoteJobs::afterSheetFlags(),
        [request = std::move(request), controller = std::move(repositoryController)](JobMonitor& monitor) {
            GitResult<> result = runPull(monitor, request);
            std::shared_ptr<JobMonitor> shared = monitor.shared_from_this();
            runOnMain([controller, request, result = std::move(result), shared] {
                // The error window that finishPull shows takes the suggestion.
                std::optional<ErrorSuggestion::Offer> offer;
                if (!result)
                    if (auto suggestion = pullSuggestion(result.error(), request, controller))
                        offer.emplace(std::move(*suggestion));
                finishPull(controller, result, *shared);
            });
        });
}

GitResult<> runFastForwardPull(JobMonitor& monitor, const FastForwardRequest& request) {
    if (!request.gitModule || !request.remoteBranch || !request.localBranch)
        return gitFailure(ResultError::bug(QStringLiteral("A fast-forward without repository or branches")));
    const auto pause = FsMonitor::PauseGuard::pauseShared(request.gitModule);
    GitResult<> result = FastForwardPullGitCommand::execute(
        *request.gitModule, request.remote, *request.remoteBranch, *request.localBranch, monitor);
    if (!request.submodules.submodules.empty()) {
        monitor.update(0, LocalChangesOperation::updatingSubmodulesStatus(), JobMonitorState::inProgress);
        GitResult<> updated = UpdateSubmodulesGitCommand::execute(*request.gitModule, request.submodules,
                                                                  std::nullopt, monitor);
        if (result && !updated)
            result = updated;
    }
    return result;
}

void finishFastForwardPull(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                           const LocalBranch& localBranch) {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    if (!result)
        controller->showErrorSheet(result.error());
    if (localBranch.isActive())
        controller->invalidate(Subdomain::head);
    controller->refresh({Subdomain::revisions, Subdomain::references}, std::nullopt, true);
}

std::shared_ptr<Job> fastForwardPullJob(FastForwardRequest request,
                                        std::weak_ptr<TabContext> repositoryController) {
    QString name = request.jobName();
    return Job::create(
        std::move(name), RemoteJobs::afterSheetFlags(),
        [request = std::move(request), controller = std::move(repositoryController)](JobMonitor& monitor) {
            GitResult<> result = runFastForwardPull(monitor, request);
            runOnMain([controller, result = std::move(result), branch = request.localBranch] {
                finishFastForwardPull(controller, result, *branch);
            });
        });
}

} // namespace PullJobs
