#pragma once

// Whether a tab's sheets hold text that the user typed into them, which closing the tab would throw away:
// a field of a sheet that is up, editable, not empty, and changed by the user (a field the sheet filled
// itself, with a proposed name, counts only once the user changed it). Main thread.

class SheetPresenter;

bool sheetsHoldTypedInput(const SheetPresenter& presenter);
