/*
 * Runs a sheet's work on the tab's job queue and brings the outcome back to the sheet.
 * runSheetJob() turns the controls off, sheetJob() wraps the body in a Job, and the queue runs it.
 * Progress texts and the final outcome go through runOnMain(), where endSheetJob() ends the sheet
 * or gives its controls back. The sheet may go away meanwhile, so the job holds it only through
 * weak handles.
 */
#include "Controllers/SheetFramework/SheetJob.h"

#include <QPointer>

#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

namespace {

void setControlsEnabled(TarnSheetController& sheet, const std::vector<QWidget*>& alsoDisabled, bool enabled) {
    setSubviewsEnabled(sheet.contentView(), enabled);
    for (QWidget* view : alsoDisabled)
        setSubviewsEnabled(view, enabled);
}

// On the main thread, with the sheet still there: the sheet ends with the outcome, or stays up with its
// notice.
void endSheetJob(TarnSheetController& sheet, const SheetJob& job, SheetJobOutcome outcome) {
    // A notice counts only with a success; a failure that carries one takes the paths below and
    // its notice is not shown.
    if (outcome.result && outcome.notice) {
        setControlsEnabled(sheet, job.alsoDisabled, true);
        sheet.setStatus(SheetStatus::warning, *outcome.notice);
        if (job.restore)
            job.restore();
        return;
    }
    const QPointer<TarnSheetController> weak(&sheet);
    const GitResult<>& result = outcome.result;
    const bool changedBeforeFailure = outcome.changedBeforeFailure;
    // result and job are captured by reference and outcome lives only as long as this call, so
    // aroundEnd has to call end before it returns and must not store it for later.
    auto end = [weak, &result, &job, changedBeforeFailure] {
        if (!weak)
            return;
        // Here the sheet never ends by itself: a failure, a cancel included, becomes its status
        // line and the controls come back.
        if (job.keepsSheetUp) {
            setControlsEnabled(*weak, job.alsoDisabled, true);
            if (result)
                weak->setStatus(SheetStatus::idle);
            else
                weak->setStatus(SheetStatus::error, result.error().description());
            if (job.restore)
                job.restore();
            return;
        }
        // A canceled job with canceledEndsWithSuccess off therefore takes the failure path below.
        const bool succeeded =
            result || (job.canceledEndsWithSuccess && result.error().is(ResultError::Kind::canceled));
        if (succeeded) {
            weak->setStatus(SheetStatus::idle);
            weak->endSheet(TarnSheetResult::success());
            return;
        }
        TarnSheetResult failure = changedBeforeFailure ? TarnSheetResult::errorAfterChange(result.error())
                                                       : TarnSheetResult::error(result.error());
        if (job.suggestion)
            failure = std::move(failure).withSuggestion(job.suggestion(result.error()));
        weak->endSheet(std::move(failure));
        // A refusal that left the repository as it was keeps a sheet the user typed into up, so that the
        // input can be corrected: it must be usable again as after a notice.
        if (weak && weak->presentation() == TarnSheetController::Presentation::shown) {
            // weak was tested again just before, since endSheet() may have destroyed the sheet.
            setControlsEnabled(*weak, job.alsoDisabled, true);
            if (job.restore)
                job.restore();
        }
    };
    if (job.aroundEnd)
        job.aroundEnd(result, end);
    else
        end();
}

} // namespace

QString sheetJobCannotRunText() {
    return QStringLiteral("The repository cannot run operations now");
}

std::shared_ptr<Job> runSheetJob(TarnSheetController& sheet, std::shared_ptr<const GitModule> gitModule,
                                 SheetJob job, SheetJobBody body) {
    setControlsEnabled(sheet, job.alsoDisabled, false);
    // Without a gitModule the queue is not even asked for, and the sheet shows the same text as
    // without a queue.
    const std::shared_ptr<JobQueue> queue = gitModule ? sheet.jobQueue() : nullptr;
    if (!queue) {
        setControlsEnabled(sheet, job.alsoDisabled, true);
        sheet.setStatus(SheetStatus::error, sheetJobCannotRunText());
        if (job.restore)
            job.restore();
        return nullptr;
    }
    // Read now, because job is moved away in the next statement.
    const bool cancelStaysOn = job.outlivesSheet;
    std::shared_ptr<Job> scheduled = sheetJob(sheet, std::move(gitModule), std::move(job), std::move(body));
    // Turned on again after the content went off, so that the user can leave the sheet while the
    // job goes on.
    if (cancelStaysOn && sheet.cancelButton)
        sheet.cancelButton->setEnabled(true);
    queue->schedule(scheduled);
    return scheduled;
}

// Ends the sheet with success as soon as the job is queued, whatever the job's own result will be.
// Without a queue the sheet stays up with an error and the job is dropped.
bool endSheetWithTabJob(TarnSheetController& sheet, const std::shared_ptr<JobQueue>& queue,
                        std::shared_ptr<Job> job) {
    if (!queue) {
        sheet.setStatus(SheetStatus::error, sheetJobCannotRunText());
        return false;
    }
    queue->schedule(std::move(job));
    sheet.endSheet(TarnSheetResult::success());
    return true;
}

std::shared_ptr<Job> sheetJob(TarnSheetController& sheet, std::shared_ptr<const GitModule> gitModule,
                              SheetJob job, SheetJobBody body) {
    // The QPointer is read only inside runOnMain(); on the job's own thread the sheet's existence
    // is tested through alive.
    const QPointer<TarnSheetController> weak(&sheet);
    const std::weak_ptr<const void> alive = sheet.lifetime();
    const SheetJobStatus status = [weak](const QString& text) {
        runOnMain([weak, text] {
            if (weak)
                weak->setStatus(SheetStatus::inProgress, text);
        });
    };
    // Copied out first, because job is moved into the closure in the same call and the order in
    // which arguments are evaluated is not fixed.
    QString title = job.title;
    const Job::Flags flags = job.flags;
    return Job::create(
        std::move(title), flags,
        [weak, alive, status, gitModule = std::move(gitModule), job = std::move(job),
         body = std::move(body)](JobMonitor& monitor) {
            // A sheet that is gone has nobody to report to: nothing is started, unless the job was left to
            // the tab.
            if (alive.expired() && !job.outlivesSheet)
                return;
            // Paused until the sheet has ended, so that what its end refreshes reads the repository at rest.
            std::shared_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(gitModule);
            if (!job.inProgressText.isEmpty())
                status(job.inProgressText);
            SheetJobOutcome outcome = body(monitor, status);
            // The pause moves along with the outcome; left in the job's closure, it would end when
            // the body returns, possibly before the main thread has ended the sheet.
            runOnMain([weak, job, outcome = std::move(outcome), pause = std::move(pause)]() mutable {
                if (weak)
                    endSheetJob(*weak, job, std::move(outcome));
                // Released here even when the sheet is gone, and not left to whenever the closure
                // is destroyed.
                pause.reset();
            });
        });
}
