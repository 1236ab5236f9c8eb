#pragma once

// Menu items are found by a number of their own (their tag), kept as the action's "tag" property. The
// items of the main-menu submenu tagged sheetBlockedMenuTag act on the current repository and are
// disabled while a sheet is up in the window. An item that sends an action of the current tab carries
// the action's number, and is enabled only while the tab has a handler for it, also once a sheet has gone.

#include <functional>

#include <QAction>

class QMenuBar;

constexpr int sheetBlockedMenuTag = 4;

void setMenuTag(QAction* action, int tag);
// 0 for an action without a tag.
int menuTag(const QAction* action);

// Sets every item of the submenu of menuBar's item with tag 4 to enabled (an item whose tab action has no
// handler stays disabled); nothing happens without a menu bar, such an item or its submenu.
void setMainMenuItemsEnabled(QMenuBar* menuBar, bool enabled);

// The property of an item that sends an action of the current tab: the action's number.
inline constexpr const char* tabActionProperty = "tarnTabAction";
// The tab action that item sends, or -1.
int tabActionOf(const QAction* item);
// Enables each item of menu (and of its submenus) that sends a tab action exactly when isEnabled says so
// for its action; without a sheet in the way (sheetUp false) also the items of the sheet-blocked menu.
void updateTabActionItems(QMenu* menu, const std::function<bool(int action)>& isEnabled, bool sheetUp);
