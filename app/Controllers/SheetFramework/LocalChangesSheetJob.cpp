/*
 * Connects a local-changes operation to the sheet's job: takeLocalChangesChoice() reads what to
 * do, localChangesJobBody() wraps the run, and localChangesSheetResult() translates its result for
 * the sheet.
 */
#include "Controllers/SheetFramework/LocalChangesSheetJob.h"

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

TarnSheetResult localChangesSheetResult(const GitResult<>& result) {
    if (result || result.error().is(ResultError::Kind::canceled))
        return TarnSheetResult::success();
    return TarnSheetResult::error(result.error());
}

SheetJobBody localChangesJobBody(LocalChangesOperation operation, bool leaveAsStash, CheckoutStashMode mode) {
    return [operation = std::move(operation), leaveAsStash, mode](JobMonitor& monitor,
                                                                  const SheetJobStatus& status) mutable {
        // The closure owns the operation and is mutable because the status callback is set on it
        // just before the run.
        operation.postStatus = status;
        return SheetJobOutcome(operation.runJob(leaveAsStash, mode, monitor));
    };
}

std::optional<LocalChangesChoice> takeLocalChangesChoice(const LocalChangesOptionsView& view,
                                                         Qt::KeyboardModifiers modifiers,
                                                         UserDefaults& defaults) {
    std::optional<LocalChangesChoice> choice =
        localChangesChoice(view.selectedOption(), isAltKeyAlone(modifiers));
    // With nothing chosen the stored default stays as it was; discard, do not change and Alt store
    // false.
    if (choice)
        defaults.set(Settings::checkoutStashAndReapply, choice->rememberStashAndReapply);
    return choice;
}
