#pragma once

// The one way a sheet runs its operation: as a job of its tab's queue that pauses the repository's
// file-system monitor, shows its in-progress texts on the sheet's status line and ends the sheet with its
// outcome. While the job is queued or runs, the sheet's controls are off. A sheet without a job queue or
// without a repository cannot run anything: its controls come back at once and its status line says why, so
// that the user can cancel or try again, never facing a sheet that stays locked.
//
// The job holds the sheet weakly: a sheet that went away before the job started has nobody to report to and
// nothing is run; one that goes away while the job runs gets nothing of its end. A job that outlives its
// sheet (SheetJob::outlivesSheet) keeps Cancel on instead: closing the sheet leaves the job to run to its end
// in the tab's activity list, which then alone shows how it ended. Main thread, except the body, which runs
// on the job's thread and touches no widget.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Models/ErrorSuggestion.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/StepsResult.h"

class JobQueue;

// Shows an in-progress text on the sheet's status line; the body may call it from the job's thread.
using SheetJobStatus = std::function<void(const QString&)>;

// What a sheet's job ends with: its git result, or a notice that keeps the sheet up (the notice on its
// status line, its controls back), for an operation that found nothing to do. A job of several steps tells
// a failure after one of its steps had changed the repository: the sheet then ends with it (its caller shows
// the error and refreshes), however the failure reads, since the same input submitted again would redo
// what is done.
struct SheetJobOutcome {
    SheetJobOutcome(GitResult<> result)
        : result(std::move(result)) {}
    SheetJobOutcome(std::unexpected<ResultError> failure)
        : result(std::move(failure)) {}
    SheetJobOutcome(StepsResult steps)
        : result(std::move(steps.result))
        , changedBeforeFailure(steps.changedBeforeFailure) {}
    static SheetJobOutcome keepOpen(QString notice) {
        SheetJobOutcome outcome{GitResult<>{}};
        outcome.notice = std::move(notice);
        return outcome;
    }

    GitResult<> result;
    std::optional<QString> notice;
    bool changedBeforeFailure = false;
};

using SheetJobBody = std::function<SheetJobOutcome(JobMonitor&, const SheetJobStatus&)>;

// How a sheet's job shows and ends.
struct SheetJob {
    // The job's name in the activity list and the log.
    QString title;
    Job::Flags flags;
    // Shown on the status line as the job starts; none when empty (the body may show its own texts).
    QString inProgressText = {};
    // Controls outside the content view that go off with it (a list, a text view, a row of options).
    std::vector<QWidget*> alsoDisabled = {};
    // Whether a canceled job ends the sheet as a finished one does (else with the cancellation's error).
    bool canceledEndsWithSuccess = false;
    // Whether Cancel stays on while the job is queued or runs, and the job runs to its end also when the
    // sheet has closed in the meantime (an operation the user may leave to the tab, such as a download).
    bool outlivesSheet = false;
    // Whether the sheet stays up once the job has ended, for work done while the user goes on with the
    // sheet (values read for its controls, a setting written the moment its control changes): its
    // controls come back and its status line is cleared, or shows the failure, and restore runs.
    bool keepsSheetUp = false;
    // Runs on the main thread when the sheet stays up with its controls back (no job queue, a notice, a
    // refusal that changed nothing, which the sheet's window keeps up for the user to correct the input):
    // a sheet that allows one submit clears its flag there.
    std::function<void()> restore = {};
    // Runs on the main thread with the job's result while the sheet still exists, and ends the sheet
    // itself with end(): for what must happen first (a worktree opened, a name remembered) or live through
    // the end (the headline of the error window the end shows). Without it the sheet just ends.
    std::function<void(const GitResult<>&, const std::function<void()>& end)> aroundEnd = {};
    // The words and the action that the error window shows above a failure the sheet ends with, on the
    // main thread; none (or no function): git's message alone. The sheet's result carries it.
    std::function<std::optional<ErrorSuggestion>(const ResultError&)> suggestion = {};
};

// The text the status line shows when the sheet cannot run its job.
QString sheetJobCannotRunText();

// The job that runs body for the sheet, not scheduled: it starts nothing once the sheet is gone, pauses
// the file-system monitor until the sheet has ended, shows the texts and ends the sheet with the outcome.
std::shared_ptr<Job> sheetJob(TarnSheetController& sheet, std::shared_ptr<const GitModule> gitModule,
                              SheetJob job, SheetJobBody body);

// Turns the sheet's controls off and schedules body as its job (sheetJob), which it returns; none when the
// sheet has no job queue or gitModule is none (nothing is scheduled, the controls are back, the status line
// says why and restore has run).
std::shared_ptr<Job> runSheetJob(TarnSheetController& sheet, std::shared_ptr<const GitModule> gitModule,
                                 SheetJob job, SheetJobBody body);

// The one way a sheet hands its operation to its tab and closes before it runs (a push, fetch or pull,
// whose job reports for itself with the tab's error window and refresh): schedules job on queue, the tab's,
// and ends the sheet with success. Without a queue nothing is scheduled and the sheet stays up, its status
// line saying why (sheetJobCannotRunText), as for a sheet's own job. Returns whether job was scheduled.
bool endSheetWithTabJob(TarnSheetController& sheet, const std::shared_ptr<JobQueue>& queue,
                        std::shared_ptr<Job> job);
