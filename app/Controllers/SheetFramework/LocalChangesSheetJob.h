#pragma once

// A sheet's local-changes operation (LocalChangesOperation.h) as the body of the sheet's job (SheetJob.h):
// each in-progress text goes to the sheet's status line. A canceled job ends the sheet with success, like a
// finished one; a job canceled while the changes wait in a stash ends it with the error that names the stash.
// Main thread, except the operation itself.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "Controllers/SheetFramework/LocalChangesOptionsView.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Jobs/Job.h"
#include "Models/TarnSheetResult.h"

class UserDefaults;

// success for success and for canceled; error for anything else.
TarnSheetResult localChangesSheetResult(const GitResult<>& result);

// The body that runs operation (leaving the changes as a stash, or stashing them as mode says).
SheetJobBody localChangesJobBody(LocalChangesOperation operation, bool leaveAsStash = false,
                                 CheckoutStashMode mode = CheckoutStashMode::noStash);

// What the options view's choice and the keys held (modifiers) make the job do; the remembered
// "checkoutStashAndReapply" follows it. None when nothing is chosen.
std::optional<LocalChangesChoice> takeLocalChangesChoice(const LocalChangesOptionsView& view,
                                                         Qt::KeyboardModifiers modifiers,
                                                         UserDefaults& defaults);
