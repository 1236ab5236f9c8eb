#pragma once

// What a sheet asks of the presenter of the tab it is waiting on or shown on (SheetPresenter): to end it,
// and which tab that is. Main thread only.

class SheetContainer;
class TarnSheetController;

class SheetParent {
public:
    virtual ~SheetParent() = default;

    // The tab the sheets of this parent belong to.
    virtual SheetContainer& host() const = 0;
    // Removes sheet, shows the next waiting one, then runs sheet's completion. Nothing happens for a sheet
    // that is not on this tab.
    virtual void endSheet(TarnSheetController& sheet) = 0;
};
