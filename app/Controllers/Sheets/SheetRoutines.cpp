/*
 * Wraps changes to a sheet in closures that runOnMain carries to the main thread. The two finish
 * functions end the sheet with a result, and the named status functions all go through showStatus.
 * Each closure tests its weak pointer when it runs, not when it is posted, since the sheet can
 * disappear in between.
 */
#include "Controllers/Sheets/SheetRoutines.h"

#include "Platform/MainThread.h"

namespace SheetRoutines {

void finishWithSuccess(QPointer<TarnSheetController> sheet) {
    runOnMain([sheet] {
        if (sheet)
            sheet->endSheet(TarnSheetResult::success());
    });
}

void finishWithError(QPointer<TarnSheetController> sheet, ResultError error) {
    // The closure owns its copy of the error, so the job may finish before it runs.
    runOnMain([sheet, error = std::move(error)] {
        if (sheet)
            sheet->endSheet(TarnSheetResult::error(error));
    });
}

void showStatus(QPointer<TarnSheetController> sheet, QString text) {
    runOnMain([sheet, text = std::move(text)] {
        if (sheet)
            sheet->setStatus(SheetStatus::inProgress, text);
    });
}

void showStashingStatus(QPointer<TarnSheetController> sheet) {
    showStatus(std::move(sheet), QStringLiteral("Stashing\u2026"));
}

void showCreatingBranchStatus(QPointer<TarnSheetController> sheet) {
    showStatus(std::move(sheet), QStringLiteral("Creating branch\u2026"));
}

void showApplyingStashStatus(QPointer<TarnSheetController> sheet) {
    showStatus(std::move(sheet), QStringLiteral("Applying stash\u2026"));
}

void showUpdatingSubmodulesStatus(QPointer<TarnSheetController> sheet) {
    showStatus(std::move(sheet), QStringLiteral("Updating submodules\u2026"));
}

} // namespace SheetRoutines
