#pragma once

// The small routines that a sheet's job posts from its thread to the main thread: an in-progress text on
// the sheet's status line, and the sheet's end with its outcome. Each holds the sheet only weakly: a sheet
// that was closed and released meanwhile is left alone. They run in the order posted and never block the
// job. Safe to call from any thread.

#include <QPointer>
#include <QString>

#include "Controllers/Sheets/TarnSheetController.h"
#include "Models/ResultError.h"

namespace SheetRoutines {

// result becomes success, then the sheet ends (nothing more while it is not on a tab).
void finishWithSuccess(QPointer<TarnSheetController> sheet);
// result becomes error with this error, then the sheet ends.
void finishWithError(QPointer<TarnSheetController> sheet, ResultError error);
// The in-progress status with text.
void showStatus(QPointer<TarnSheetController> sheet, QString text);
void showStashingStatus(QPointer<TarnSheetController> sheet);           // "Stashing…"
void showCreatingBranchStatus(QPointer<TarnSheetController> sheet);     // "Creating branch…"
void showApplyingStashStatus(QPointer<TarnSheetController> sheet);      // "Applying stash…"
void showUpdatingSubmodulesStatus(QPointer<TarnSheetController> sheet); // "Updating submodules…"

} // namespace SheetRoutines
