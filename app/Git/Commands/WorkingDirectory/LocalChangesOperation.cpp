#include "Git/Commands/WorkingDirectory/LocalChangesOperation.h"

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

namespace {

bool isCanceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

std::unexpected<ResultError> canceled() {
    return gitFailure(ResultError::canceled());
}

} // namespace

const QString& LocalChangesOperation::stashingStatus() {
    static const QString text = QStringLiteral("Stashing\u2026");
    return text;
}

const QString& LocalChangesOperation::applyingStashStatus() {
    static const QString text = QStringLiteral("Applying stash\u2026");
    return text;
}

const QString& LocalChangesOperation::updatingSubmodulesStatus() {
    static const QString text = QStringLiteral("Updating submodules\u2026");
    return text;
}

const QString& LocalChangesOperation::checkoutRetryNotice() {
    static const QString text = QStringLiteral("tarn: failed to checkout without overwriting local changes. "
                                               "Trying again with stash and reapply\u2026");
    return text;
}

const QString& LocalChangesOperation::fastForwardRetryNotice() {
    static const QString text = QStringLiteral(
        "tarn: failed to fast-forward without overwriting local changes. Trying again with stash and "
        "reapply\u2026");
    return text;
}

QString LocalChangesOperation::switchAutostashMessage(const QString& headName, const QString& target,
                                                      bool detached, const QDateTime& now) {
    return QStringLiteral("Autostash. Switch from '") + headName + QStringLiteral("' to '") + target +
           (detached ? QStringLiteral("' (detached HEAD) ") : QStringLiteral("' ")) +
           mediumDateShortTimeText(now);
}

ResultError LocalChangesOperation::canceledWithStash(const QString& message) {
    return ResultError::generic(QStringLiteral("The operation was canceled after the local changes were "
                                               "stashed. They are kept in the stash \u201C") +
                                message + QStringLiteral("\u201D."));
}

void LocalChangesOperation::post(const QString& text) const {
    if (postStatus)
        postStatus(text);
}

GitResult<bool> LocalChangesOperation::stash(JobMonitor& monitor) {
    GitResult<bool> stashed = StashChangesGitCommand::execute(*gitModule, stashMessage, false, &monitor);
    if (stashed && *stashed)
        keptStash_ = stashMessage;
    return stashed;
}

void LocalChangesOperation::updateSubmodulesAfterFailure(JobMonitor& monitor) {
    if (submodules.submodules.empty() || isCanceled(monitor))
        return;
    post(updatingSubmodulesStatus());
    (void)UpdateSubmodulesGitCommand::execute(*gitModule, submodules, std::nullopt, monitor);
}

GitResult<> LocalChangesOperation::run(CheckoutStashMode mode, JobMonitor& monitor) {
    monitor.setState(JobMonitorState::inProgress);
    bool stashed = false;
    if (mode == CheckoutStashMode::stashFirst) {
        if (isCanceled(monitor))
            return canceled();
        post(stashingStatus());
        GitResult<bool> result = stash(monitor);
        if (!result)
            return gitFailure(result.error());
        stashed = *result;
    }

    for (const LocalChangesStep& step : steps) {
        if (isCanceled(monitor))
            return canceled();
        post(step.status);
        GitResult<> result = step.run(monitor);
        if (isCanceled(monitor))
            return canceled();
        if (result)
            continue;
        if (mode == CheckoutStashMode::whenNeeded && step.retryOn && result.error().is(*step.retryOn)) {
            monitor.appendOutput(step.retryNotice + QStringLiteral("\n\n"));
            return run(CheckoutStashMode::stashFirst, monitor);
        }
        if (stepsDidEnd)
            stepsDidEnd(result);
        updateSubmodulesAfterFailure(monitor);
        return result;
    }
    if (stepsDidEnd)
        stepsDidEnd({});

    if (stashed) {
        if (isCanceled(monitor))
            return canceled();
        post(applyingStashStatus());
        GitResult<> popped =
            ApplyStashGitCommand::execute(*gitModule, QStringLiteral("stash@{0}"), true, &monitor);
        if (!popped) {
            updateSubmodulesAfterFailure(monitor);
            return popped;
        }
        keptStash_.reset();
    }

    if (!submodules.submodules.empty()) {
        if (isCanceled(monitor))
            return canceled();
        post(updatingSubmodulesStatus());
        return UpdateSubmodulesGitCommand::execute(*gitModule, submodules, std::nullopt, monitor);
    }
    return {};
}

GitResult<> LocalChangesOperation::runJob(bool leaveAsStash, CheckoutStashMode mode, JobMonitor& monitor) {
    if (leaveAsStash) {
        post(stashingStatus());
        if (GitResult<bool> stashed = stash(monitor); !stashed)
            return gitFailure(stashed.error());
    }
    GitResult<> result = run(mode, monitor);
    if (!result && result.error().is(ResultError::Kind::canceled) && keptStash_)
        return gitFailure(canceledWithStash(*keptStash_));
    return result;
}
