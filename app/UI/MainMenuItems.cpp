#include "UI/MainMenuItems.h"

#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {
constexpr const char* kTagProperty = "tag";
}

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
                subitem->setEnabled(enabled);
        }
        return;
    }
}
