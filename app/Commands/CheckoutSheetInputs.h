#pragma once

// The inputs of a sheet that switches the working tree (CheckoutSheetController) as the tab has them now:
// the submodules to update afterwards (checkoutSubmodules), whether tracked files have changes, the
// references, the commit store and the tab's settings store. The sheet's own fields are its command's.

class CheckoutSheetController;
class TabContext;

void fillCheckoutSheetInputs(CheckoutSheetController& sheet, const TabContext& tab);
