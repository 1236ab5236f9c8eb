#pragma once

// Runs a sheet's local-changes operation (LocalChangesOperation.h) as one job of the sheet's tab and ends
// the sheet with its outcome: each in-progress text goes to the sheet's status line, the repository's
// file-system monitor is paused for the whole job, and the job holds the sheet weakly (a sheet that went
// away gets nothing, and then the operation is not started at all). A canceled job ends the sheet with
// success, like a finished one; a job canceled while the changes wait in a stash ends it with the error that
// names the stash. Main thread, except the operation itself.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "Controllers/Sheets/LocalChangesOptionsView.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Jobs/Job.h"
#include "Models/TarnSheetResult.h"

class UserDefaults;

// success for success and for canceled; error for anything else.
TarnSheetResult localChangesSheetResult(const GitResult<>& result);

// The handle a sheet keeps while it lives; the job reads only whether it is still there.
using SheetLifetime = std::shared_ptr<const int>;
inline SheetLifetime makeSheetLifetime() {
    return std::make_shared<const int>(0);
}

// Schedules the job on the sheet's job queue; false (nothing scheduled) when the sheet has none.
// beforeEnd runs on the main thread with the outcome just before the sheet ends, while the sheet exists.
bool scheduleLocalChangesJob(TarnSheetController& sheet, const SheetLifetime& lifetime, const QString& name,
                             Job::Flags flags, LocalChangesOperation operation, bool leaveAsStash,
                             CheckoutStashMode mode,
                             std::function<void(const GitResult<>&)> beforeEnd = nullptr);

// The submit of a sheet that moves the working tree: its controls (the content view and the views named
// here) go off while the job runs; when the sheet has no job queue nothing is scheduled, the controls come
// back and restore runs (a sheet that allows one submit clears its flag there).
struct LocalChangesSubmission {
    QString name;
    Job::Flags flags;
    LocalChangesOperation operation;
    bool leaveAsStash = false;
    CheckoutStashMode mode = CheckoutStashMode::noStash;
    std::vector<QWidget*> alsoDisabled = {};
    std::function<void()> restore = {};
    std::function<void(const GitResult<>&)> beforeEnd = {};
};
bool submitLocalChangesJob(TarnSheetController& sheet, const SheetLifetime& lifetime,
                           LocalChangesSubmission submission);

// What the options view's choice and the keys held (modifiers) make the job do; the remembered
// "checkoutStashAndReapply" follows it. None when nothing is chosen.
std::optional<LocalChangesChoice> takeLocalChangesChoice(const LocalChangesOptionsView& view,
                                                         Qt::KeyboardModifiers modifiers,
                                                         UserDefaults& defaults);
