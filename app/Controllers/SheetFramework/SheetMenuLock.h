#pragma once

// Keeps the main-menu items that must not be used during a sheet disabled while any sheet is up in any
// tab of one top-level window. It counts the open sheets: the items come back when the last one has
// ended (after its completion ran), not when the first of two ends. One per top-level window; main
// thread only.

#include <functional>

class SheetMenuLock {
public:
    // setMainMenuItemsEnabled changes the window's items (see setMainMenuItemsEnabled() of MainMenuItems).
    explicit SheetMenuLock(std::function<void(bool enabled)> setMainMenuItemsEnabled);

    // A sheet was presented (also one that waits for its turn).
    void sheetBegan();
    // A sheet has ended and its completion has run.
    void sheetEnded();

    int openSheetCount() const { return openSheetCount_; }

private:
    std::function<void(bool)> setMainMenuItemsEnabled_;
    int openSheetCount_ = 0;
};
