/*
 * Runs a list of git steps around an optional stash and turns the outcome into one result. runJob
 * is the outer entry: it may stash up front, calls run, then rewords a cancellation if a stash is
 * still waiting. run goes through the steps in order and may call itself once to start over with a
 * stash. The two are tied together by keptStash_ and keptStashId_, which stash fills and only a
 * successful reapply in run clears, so a set keptStash_ after a return means the changes still sit
 * in the stash list.
 */
#include "Git/Commands/Operations/LocalChangesOperation.h"

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/GitRequestFactory.h"

namespace {

bool isCanceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

std::unexpected<ResultError> canceled() {
    return gitFailure(ResultError::canceled());
}

// The commit id of the newest stash entry, right after it was made.
GitResult<QString> newestStashId(const GitModule& gitModule) {
    // The full name refs/stash keeps a branch or tag called "stash" from being resolved instead.
    // The ref points at the newest entry, so this has to run directly after the stash is made,
    // before anything else can push another one.
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                               QStringLiteral("refs/stash")})
            .execute(true);
    if (!response)
        return gitFailure(response.error().toResultError());
    return response->stdOut.trimmed();
}

// The selector ("stash@{n}") of the entry whose commit is id, wherever other stashes pushed it meanwhile.
GitResult<QString> stashSelector(const GitModule& gitModule, const QString& id, const QString& message) {
    // Popping needs a "stash@{n}" selector, as git does not drop an entry given by a bare commit
    // id, and n shifts whenever an entry is pushed or dropped. So the position is looked up right
    // before use.
    const GitResponse response = gitRequest(gitModule, {QStringLiteral("stash"), QStringLiteral("list"),
                                                        QStringLiteral("--format=%H")})
                                     .execute(true);
    if (!response)
        return gitFailure(response.error().toResultError());
    const QStringList ids = response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // git lists the newest entry first, so the position in the output is the n of the selector:
    // with ids A, B, C and B wanted, the index is 1 and the result "stash@{1}".
    const qsizetype index = ids.indexOf(id);
    if (index < 0)
        return gitFailure(ResultError::generic(QStringLiteral("The stash \u201C") + message +
                                               QStringLiteral("\u201D that held the local changes is no "
                                                              "longer in the stash list; nothing was "
                                                              "reapplied.")));
    return QStringLiteral("stash@{") + QString::number(index) + QLatin1Char('}');
}

} // namespace

LocalChangesOperation LocalChangesOperation::forModule(std::shared_ptr<const GitModule> gitModule,
                                                       QString stashMessage, SubmodulesToUpdate submodules) {
    // Steps and both callbacks stay empty here; post and run test the callbacks before calling
    // them, so a caller sets only those it needs.
    LocalChangesOperation result;
    result.gitModule = std::move(gitModule);
    result.stashMessage = std::move(stashMessage);
    result.submodules = std::move(submodules);
    return result;
}

// The text is a function-local static, so the returned reference stays valid after the call; the
// other fixed texts below work the same way.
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
    // A false value means that nothing was saved. The kept fields then stay as they were, so an
    // earlier stash of this operation is still remembered.
    if (!stashed || !*stashed)
        return stashed;
    // Recorded before the id is looked up, because the stash exists from here on even if that
    // lookup fails.
    keptStash_ = stashMessage;
    GitResult<QString> id = newestStashId(*gitModule);
    if (!id)
        return gitFailure(id.error());
    keptStashId_ = *id;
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
        // Cancellation is tested before the step's own result, so a git run that was stopped
        // midway is reported as canceled and not as a git error, and it starts neither the retry
        // nor a submodule update.
        if (isCanceled(monitor))
            return canceled();
        if (result)
            continue;
        // The retry starts again at the first step, not at the refused one: if a checkout
        // succeeded and the merge after it was refused, both run again. The nested call has mode
        // stashFirst, so this condition cannot hold a second time.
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

    // Without this flag, a run that had nothing to stash would go on to look for an entry it never
    // made.
    if (stashed) {
        if (isCanceled(monitor))
            return canceled();
        post(applyingStashStatus());
        // The entry this operation made, found by its id: a step may have pushed stashes of its own.
        GitResult<QString> selector = stashSelector(*gitModule, keptStashId_, stashMessage);
        // A failed lookup is folded into the pop's result, so both failures take the same path
        // below and leave keptStash_ set.
        GitResult<> popped = selector ? ApplyStashGitCommand::execute(*gitModule, *selector, true, &monitor)
                                      : GitResult<>(gitFailure(selector.error()));
        if (!popped) {
            updateSubmodulesAfterFailure(monitor);
            return popped;
        }
        // From here on a cancellation, such as one during the submodule update, is reported
        // plainly, since the changes are back in the working tree.
        keptStash_.reset();
        keptStashId_.clear();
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
    // Only cancellations are reworded; other errors pass through unchanged, even while a stash is
    // kept.
    if (!result && result.error().is(ResultError::Kind::canceled) && keptStash_)
        return gitFailure(canceledWithStash(*keptStash_));
    return result;
}
