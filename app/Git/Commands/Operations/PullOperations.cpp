/*
 * Builds and runs the two pull jobs. runPull turns a request into a LocalChangesOperation through
 * pullOperation, hooks into the end of its steps to keep git's closing text, and puts that text
 * back once the whole run has succeeded. runFastForwardPull has no stash to handle and calls its
 * commands directly, the fast-forward first and the submodules second. Both refuse an incomplete
 * request before they pause the file-system monitor, and hold the pause until they return.
 */
#include "Git/Commands/Operations/PullOperations.h"

#include <optional>

#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Remotes/FastForwardPullGitCommand.h"
#include "Git/Commands/Remotes/PullGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

namespace PullOperations {

namespace {

// The pull's own summary, kept by its step for the end of a successful job.
struct PullSummary {
    std::optional<QString> message;
};

} // namespace

QString autostashMessage(const QDateTime& now) {
    return QStringLiteral("Tarn autostash ") + mediumDateShortTimeText(now);
}

LocalChangesOperation pullOperation(const PullRequest& request, JobMonitor& monitor, const QDateTime& now) {
    LocalChangesOperation operation;
    operation.gitModule = request.gitModule;
    operation.stashMessage = autostashMessage(now);
    operation.submodules = request.submodules;
    // Holds the caller's monitor by reference, so the returned operation must not outlive it. An
    // empty text leaves the monitor as it is.
    operation.postStatus = [&monitor](const QString& text) {
        if (!text.isEmpty())
            monitor.update(10, text, JobMonitorState::inProgress);
    };
    // The pull sets its own progress texts.
    operation.steps.push_back({QString(), [request](JobMonitor& jobMonitor) {
                                   // The step owns a copy of the request, whose shared pointers
                                   // keep the branches alive behind the raw pointers passed here;
                                   // an unset branch goes on as null.
                                   return PullGitCommand::execute(request.gitModule, request.remote,
                                                                  request.branchArgument.get(),
                                                                  request.rebase, request.fetchTags,
                                                                  jobMonitor, request.targetBranch.get());
                               }});
    return operation;
}

GitResult<> runPull(JobMonitor& monitor, const PullRequest& request) {
    if (!request.gitModule)
        return gitFailure(ResultError::bug(QStringLiteral("A pull without repository")));
    const auto pause = FsMonitor::PauseGuard::pauseShared(request.gitModule);
    LocalChangesOperation operation = pullOperation(request, monitor);
    PullSummary summary;
    // Later texts of the operation go to the same monitor and would replace git's, so it is copied
    // as soon as the steps end.
    operation.stepsDidEnd = [&](const GitResult<>& result) {
        if (result && monitor.state() == JobMonitorState::succeeded)
            summary.message = monitor.progressMessage();
    };
    // Both flags are needed: stashAndReapply on a tree without local changes still runs with
    // noStash.
    const bool stash = request.stashAndReapply && request.hasLocalChanges;
    GitResult<> result =
        operation.runJob(false, stash ? CheckoutStashMode::stashFirst : CheckoutStashMode::noStash, monitor);
    if (result && summary.message)
        monitor.update(100, *summary.message, JobMonitorState::succeeded);
    return result;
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
        // When both fail, the fast-forward's error stays; the update's error counts only after a
        // good fast-forward.
        if (result && !updated)
            result = updated;
    }
    return result;
}

} // namespace PullOperations
