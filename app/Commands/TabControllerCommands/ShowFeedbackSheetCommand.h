#pragma once

// Opens the feedback sheet on a tab and keeps what the user typed into a sheet that was not sent, so that
// the next feedback sheet starts with it. The kept texts live in memory only, until the application
// quits. Main thread only.

#include <optional>

#include "Controllers/Sheets/FeedbackWindowController.h"

class SheetHost;
class UserDefaults;

class ShowFeedbackSheetCommand {
public:
    // The texts of a feedback left unsent.
    using IncompleteFeedbackSession = FeedbackWindowController::IncompleteFeedbackSession;

    static ShowFeedbackSheetCommand& shared();

    // Presents a feedback sheet, started with incompletedSession, on tab; the sheet reads its settings
    // from defaults (the application's when none).
    void execute(SheetHost& tab, UserDefaults* defaults = nullptr);

    std::optional<IncompleteFeedbackSession> incompletedSession;
};
