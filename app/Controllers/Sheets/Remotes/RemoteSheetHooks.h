#pragma once

// What the remote sheets (push, fetch) start of a neighbouring feature: the add-remote sheet, which they
// show on top of themselves from their "Add Remote…" entry. That feature installs the entry once at
// start-up; while it is not installed the entry does nothing. Main thread only.

#include <functional>

class TabContext;
class SheetHost;

struct RemoteSheetHooks {
    // Presents the add-remote sheet for the repository on host, on top of the sheet that asks; ended runs
    // once that sheet has ended, whatever its result.
    std::function<void(TabContext&, SheetHost&, std::function<void()> ended)> showAddRemoteSheet;

    static RemoteSheetHooks& shared() {
        static RemoteSheetHooks hooks;
        return hooks;
    }
};
