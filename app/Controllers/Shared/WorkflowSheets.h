#pragma once

// The presenters of the workflow sheets that the main menu's Git LFS and git-flow commands open
// (Commands/WorkflowCommands): the LFS fetch and files-and-locks sheets, which Commands/LfsCommands
// installs, and git-flow's start-release sheet, which Commands/GitFlowCommands installs. A part of the
// tab's command table (TabCommands::workflowSheets); while an entry is empty its command cannot run and
// its menu item is off. Main thread.

#include <functional>

class SheetHost;
class TabContext;

struct WorkflowSheets {
    // Opens the sheet for the tab on host.
    using Presenter = std::function<void(TabContext&, SheetHost* host)>;
    Presenter lfsFetch;
    Presenter lfsStatus;
    // Ends through the tab's sheet end: the error shown, everything read again.
    Presenter gitflowStartRelease;
};
