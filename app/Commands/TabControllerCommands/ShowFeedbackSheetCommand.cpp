#include "Commands/TabControllerCommands/ShowFeedbackSheetCommand.h"

#include <memory>

#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/FeedbackWindowController.h"

ShowFeedbackSheetCommand& ShowFeedbackSheetCommand::shared() {
    static ShowFeedbackSheetCommand command;
    return command;
}

void ShowFeedbackSheetCommand::execute(SheetHost& tab, UserDefaults* defaults) {
    auto sheet = std::make_shared<FeedbackWindowController>(incompletedSession, defaults);
    tab.showSheet(sheet, false, [this](FeedbackWindowController& ended) {
        FeedbackWindowController::collectFeedback(ended, incompletedSession);
    });
}
