#pragma once

// The end of the remove-stash sheet: an error is shown in the error window of the tab (when the tab is
// in a window), and in every case the commit list and the stashes are reloaded.

class TabContext;
class TarnSheetController;

class RemoveStash {
public:
    static void sheetDidEnd(TarnSheetController& sheet, TabContext& repositoryController);
};
