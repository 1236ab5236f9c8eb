/*
 * Switches the menu items by a count of begin calls not yet matched by an end.
 */
#include "Controllers/SheetFramework/SheetMenuLock.h"

#include "Platform/Log.h"

SheetMenuLock::SheetMenuLock(std::function<void(bool enabled)> setMainMenuItemsEnabled)
    : setMainMenuItemsEnabled_(std::move(setMainMenuItemsEnabled)) {}

void SheetMenuLock::sheetBegan() {
    ++openSheetCount_;
    if (setMainMenuItemsEnabled_)
        setMainMenuItemsEnabled_(false);
}

void SheetMenuLock::sheetEnded() {
    // At -1, the next sheet's begin and end would give 0 and -1, leaving the items off.
    if (openSheetCount_ == 0) {
        TARN_LOG_ERROR("A sheet ended that never began");
        return;
    }
    --openSheetCount_;
    if (openSheetCount_ == 0 && setMainMenuItemsEnabled_)
        setMainMenuItemsEnabled_(true);
}
