#pragma once

// Menu items are found by a number of their own (their tag), kept as the action's "tag" property. The
// items of the main-menu submenu tagged sheetBlockedMenuTag act on the current repository and are
// disabled while a sheet is up in the window.

#include <QAction>

class QMenuBar;

constexpr int sheetBlockedMenuTag = 4;

void setMenuTag(QAction* action, int tag);
// 0 for an action without a tag.
int menuTag(const QAction* action);

// Sets every item of the submenu of menuBar's item with tag 4 to enabled; nothing happens without a menu
// bar, such an item or its submenu.
void setMainMenuItemsEnabled(QMenuBar* menuBar, bool enabled);
