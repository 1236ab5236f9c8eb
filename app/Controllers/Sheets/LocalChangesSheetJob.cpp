/*
 * Carries a sheet's operation from the main thread into a queued job and brings its status texts
 * and its outcome back. submitLocalChangesJob locks the controls and calls
 * scheduleLocalChangesJob, which reports whether there was a queue to take the job. The job body
 * pauses the file-system monitor, runs the operation and posts the end of the sheet to the main
 * thread. What touches the sheet from within the job goes through runOnMain and first checks that
 * the sheet still exists.
 */
#include "Controllers/Sheets/LocalChangesSheetJob.h"

#include <QPointer>

#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

TarnSheetResult localChangesSheetResult(const GitResult<>& result) {
    if (result || result.error().is(ResultError::Kind::canceled))
        return TarnSheetResult::success();
    return TarnSheetResult::error(result.error());
}

bool scheduleLocalChangesJob(TarnSheetController& sheet, const SheetLifetime& lifetime, const QString& name,
                             Job::Flags flags, LocalChangesOperation operation, bool leaveAsStash,
                             CheckoutStashMode mode, std::function<void(const GitResult<>&)> beforeEnd) {
    const std::shared_ptr<JobQueue> queue = sheet.jobQueue();
    if (!queue)
        return false;
    // Two handles for two threads: the QPointer is tested only on the main thread, where the sheet
    // lives, while the weak_ptr can be tested from the job's thread.
    const QPointer<TarnSheetController> weakSheet(&sheet);
    const std::weak_ptr<const int> alive = lifetime;
    // Set before the operation is moved into the job. The text is captured by value because the
    // main thread may read it after this call has returned.
    operation.postStatus = [weakSheet](const QString& text) {
        runOnMain([weakSheet, text] {
            if (weakSheet)
                weakSheet->setStatus(SheetStatus::inProgress, text);
        });
    };
    queue->schedule(Job::create(name, flags,
                                [weakSheet, alive, operation = std::move(operation), leaveAsStash, mode,
                                 beforeEnd = std::move(beforeEnd)](JobMonitor& monitor) mutable {
                                    // The guard lives until the job's body returns, so it covers
                                    // the whole of runJob.
                                    std::unique_ptr<FsMonitor::PauseGuard> pause =
                                        FsMonitor::PauseGuard::pauseShared(operation.gitModule);
                                    // A sheet that is gone has nobody to report to: nothing is started.
                                    GitResult<> result = alive.expired()
                                                             ? GitResult<>{}
                                                             : operation.runJob(leaveAsStash, mode, monitor);
                                    // The sheet may have gone while the operation ran, so it is
                                    // tested again here, and beforeEnd is skipped along with
                                    // endSheet.
                                    runOnMain([weakSheet, beforeEnd, result = std::move(result)] {
                                        if (!weakSheet)
                                            return;
                                        // Gets the raw result, in which a cancellation is still an
                                        // error; only the sheet's own result turns that into
                                        // success.
                                        if (beforeEnd)
                                            beforeEnd(result);
                                        weakSheet->endSheet(localChangesSheetResult(result));
                                    });
                                }));
    return true;
}

bool submitLocalChangesJob(TarnSheetController& sheet, const SheetLifetime& lifetime,
                           LocalChangesSubmission submission) {
    setSubviewsEnabled(sheet.contentView(), false);
    for (QWidget* view : submission.alsoDisabled)
        setSubviewsEnabled(view, false);
    // Moves the operation and beforeEnd out of the submission. The code below may therefore use
    // only what was not moved, such as alsoDisabled and restore. On success the controls stay off,
    // since the job ends the sheet.
    if (scheduleLocalChangesJob(sheet, lifetime, submission.name, submission.flags,
                                std::move(submission.operation), submission.leaveAsStash, submission.mode,
                                std::move(submission.beforeEnd)))
        return true;
    // Without a job queue nothing can run: the sheet stays usable instead of locked.
    setSubviewsEnabled(sheet.contentView(), true);
    for (QWidget* view : submission.alsoDisabled)
        setSubviewsEnabled(view, true);
    // Runs after the controls are back on, so restore finds them usable.
    if (submission.restore)
        submission.restore();
    return false;
}

std::optional<LocalChangesChoice> takeLocalChangesChoice(const LocalChangesOptionsView& view,
                                                         Qt::KeyboardModifiers modifiers,
                                                         UserDefaults& defaults) {
    std::optional<LocalChangesChoice> choice =
        localChangesChoice(view.selectedOption(), isAltKeyAlone(modifiers));
    // Stored as soon as the choice is taken, whatever becomes of the job later. Without a choice
    // the stored setting stays as it was.
    if (choice)
        defaults.set(Settings::checkoutStashAndReapply, choice->rememberStashAndReapply);
    return choice;
}
