#include "UI/MainMenuItems.h"

#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {
constexpr const char* kTagProperty = "tag";
// Set on an item whose tab action has no handler, so that the end of a sheet does not enable it.
constexpr const char* kWithoutHandlerProperty = "tarnWithoutHandler";
} // namespace

void setMenuTag(QAction* action, int tag) {
    action->setProperty(kTagProperty, tag);
}

int menuTag(const QAction* action) {
    return action->property(kTagProperty).toInt();
}

void setMainMenuItemsEnabled(QMenuBar* menuBar, bool enabled) {
    if (!menuBar)
        return;
    for (QAction* item : menuBar->actions()) {
        if (menuTag(item) != sheetBlockedMenuTag)
            continue;
        if (QMenu* submenu = item->menu()) {
            for (QAction* subitem : submenu->actions())
                subitem->setEnabled(enabled && !subitem->property(kWithoutHandlerProperty).toBool());
        }
        return;
    }
}

int tabActionOf(const QAction* item) {
    const QVariant action = item->property(tabActionProperty);
    return action.isValid() ? action.toInt() : -1;
}

void updateTabActionItems(QMenu* menu, const std::function<bool(int action)>& isEnabled, bool sheetUp) {
    if (!menu)
        return;
    const bool blocked = sheetUp && menuTag(menu->menuAction()) == sheetBlockedMenuTag;
    for (QAction* item : menu->actions()) {
        if (item->menu()) {
            updateTabActionItems(item->menu(), isEnabled, sheetUp);
            continue;
        }
        const int action = tabActionOf(item);
        if (action < 0)
            continue;
        const bool handled = isEnabled(action);
        item->setProperty(kWithoutHandlerProperty, !handled);
        item->setEnabled(handled && !blocked);
    }
}
