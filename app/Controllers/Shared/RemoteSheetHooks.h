#pragma once

// What the remote sheets (push, fetch) start of a neighbouring feature: the add-remote sheet, which they
// show on top of themselves from their "Add Remote…" entry. It is part of the tab's command table
// (TabCommands::remoteSheets), which that feature fills; while it is not filled the entry does nothing. Main
// thread only.

#include <functional>

class TabContext;
class SheetHost;

struct RemoteSheetHooks {
    // Presents the add-remote sheet for the repository on host, on top of the sheet that asks; ended runs
    // once that sheet has ended, whatever its result.
    std::function<void(TabContext&, SheetHost&, std::function<void()> ended)> showAddRemoteSheet;
};
