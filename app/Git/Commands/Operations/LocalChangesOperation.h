#pragma once

// The one engine for operations that move the working tree while it may hold local changes (checking out
// a branch or a commit, creating or tracking a branch, and later merging, rebasing and pulling): an
// optional stash, the operation's git steps, a second attempt with a stash when git refuses a step because
// local changes would be overwritten, the reapplication of the stash, and the update of the submodules,
// with an in-progress text before each of them.
//
//   whenNeeded  run the steps without a stash; when a step is refused for local changes (its retryOn), the
//               step's notice and an empty line go to the job's output and everything runs once more in
//               stashFirst
//   stashFirst  stash, run the steps, pop the entry the stash made (found by its commit id, so that stashes
//               pushed meanwhile are left alone; only when the stash saved something)
//   noStash     never stash; git's refusal is the result
//
// After a failed step or pop the submodules are still updated (that result ignored) and the failure is the
// result; a failed step or pop leaves the stash in the stash list. Before each part the job's monitor is
// read: a canceled job stops there with `canceled`, and what was done stays done. run() and runJob() block
// on the job's thread; the status and step callbacks are called on that thread too.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/ResultError.h"

// How an operation that moves the working tree treats local changes.
enum class CheckoutStashMode : uint8_t { whenNeeded, stashFirst, noStash };

// One git run of an operation.
struct LocalChangesStep {
    // The in-progress text posted before it runs ("Checkout…").
    QString status;
    std::function<GitResult<>(JobMonitor&)> run;
    // The refusal for local changes after which whenNeeded tries again with a stash, and the notice that
    // then goes to the job's output (an empty line follows it).
    std::optional<ResultError::Kind> retryOn = std::nullopt;
    QString retryNotice = QString();
};

class LocalChangesOperation {
public:
    static const QString& stashingStatus();           // "Stashing…"
    static const QString& applyingStashStatus();      // "Applying stash…"
    static const QString& updatingSubmodulesStatus(); // "Updating submodules…"
    // The notices of a retry after git refused a checkout or a merge.
    static const QString& checkoutRetryNotice();
    static const QString& fastForwardRetryNotice();
    // "Autostash. Switch from 'head' to 'target' " and the date and time; detached adds "(detached HEAD) "
    // before the date.
    static QString switchAutostashMessage(const QString& headName, const QString& target, bool detached,
                                          const QDateTime& now = QDateTime::currentDateTime());

    // An operation on gitModule with no steps yet.
    static LocalChangesOperation forModule(std::shared_ptr<const GitModule> gitModule, QString stashMessage,
                                           SubmodulesToUpdate submodules);

    std::shared_ptr<const GitModule> gitModule;
    // The message of every stash the operation makes.
    QString stashMessage;
    std::vector<LocalChangesStep> steps;
    // Updated after the steps; an empty list means no submodule step at all.
    SubmodulesToUpdate submodules;
    // Told each in-progress text.
    std::function<void(const QString&)> postStatus;
    // Told the final outcome of the steps (not a refusal that leads to the retry), before any reapply.
    std::function<void(const GitResult<>&)> stepsDidEnd;

    // The routine in one mode (whenNeeded restarts itself at most once, in stashFirst).
    GitResult<> run(CheckoutStashMode mode, JobMonitor& monitor);

    // The whole job: with leaveAsStash the changes are stashed first and stay stashed (a failing stash is
    // the result, and nothing else runs), then run(mode). A job canceled after a stash was made and before
    // it was reapplied ends with an error that names the stash, so that the user knows where the changes
    // are; any other canceled job ends with `canceled`.
    GitResult<> runJob(bool leaveAsStash, CheckoutStashMode mode, JobMonitor& monitor);

    // The stash message of the entry that holds the changes now, if this operation left one.
    const std::optional<QString>& keptStash() const { return keptStash_; }

    // The error of a canceled job whose changes wait in the stash named by message.
    static ResultError canceledWithStash(const QString& message);

private:
    void post(const QString& text) const;
    GitResult<bool> stash(JobMonitor& monitor);
    void updateSubmodulesAfterFailure(JobMonitor& monitor);

    std::optional<QString> keptStash_;
    // The commit id of the entry this operation made, while it waits to be reapplied.
    QString keptStashId_;
};
