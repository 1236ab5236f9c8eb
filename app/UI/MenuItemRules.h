#pragma once

// When a main-menu item of the application's own (not a tab action) can act: a rule the item carries.
// The menus bring such an item up to date each time they do the tab actions' items (updateTabActionItems,
// setMainMenuItemsEnabled of UI/MainMenuItems.h): enabled exactly while its rule holds and no sheet of the
// current tab is in the way. While a sheet is up in the current tab every item of the sheet-blocked menu
// and its submenus is off (those items mostly open a sheet, which would queue behind it), and comes back
// as it was once the sheet has gone.

#include <functional>

class QAction;

void setEnabledRule(QAction* item, std::function<bool()> rule);
