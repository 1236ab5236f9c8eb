#include "UI/MainMenuItems.h"
#include "UI/MenuItemRules.h"

#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {

constexpr const char* kTagProperty = "tag";
// Set on an item whose tab action has no handler, so that the end of a sheet does not enable it.
constexpr const char* kWithoutHandlerProperty = "tarnWithoutHandler";
// Set on an enabled item that a sheet disabled, so that only such an item comes back after the sheet.
constexpr const char* kBlockedBySheetProperty = "tarnBlockedBySheet";
const QString kEnabledRuleName = QStringLiteral("tarnEnabledRule");

// An item's rule, kept as a child of the item so that it goes with it.
class EnabledRule : public QObject {
public:
    EnabledRule(QAction* item, std::function<bool()> rule)
        : QObject(item)
        , rule(std::move(rule)) {
        setObjectName(kEnabledRuleName);
    }
    std::function<bool()> rule;
};

const EnabledRule* ruleOf(const QAction* item) {
    return dynamic_cast<const EnabledRule*>(
        item->findChild<QObject*>(kEnabledRuleName, Qt::FindDirectChildrenOnly));
}

// An item without an action or rule of the tab's: off while blocked, back afterwards when a sheet turned it
// off.
void blockPlainItem(QAction* item, bool blocked) {
    if (blocked) {
        if (item->isEnabled()) {
            item->setEnabled(false);
            item->setProperty(kBlockedBySheetProperty, true);
        }
    } else if (item->property(kBlockedBySheetProperty).toBool()) {
        item->setEnabled(true);
        item->setProperty(kBlockedBySheetProperty, false);
    }
}

// Brings the items of menu up to date; isEnabled, when given, tells anew which tab actions have a handler.
// blocked: a sheet is in the way of every item here; sheetUp: of the items of a sheet-blocked menu.
void updateItems(QMenu* menu, const std::function<bool(int)>* isEnabled, bool sheetUp, bool blocked) {
    blocked = blocked || (sheetUp && menuTag(menu->menuAction()) == sheetBlockedMenuTag);
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) {
            blockPlainItem(item, blocked);
            updateItems(submenu, isEnabled, sheetUp, blocked);
            continue;
        }
        const EnabledRule* rule = ruleOf(item);
        const int action = tabActionOf(item);
        if (action < 0 && !rule) {
            blockPlainItem(item, blocked);
            continue;
        }
        bool enabled = !rule || !rule->rule || rule->rule();
        if (action >= 0) {
            const bool handled =
                isEnabled ? (*isEnabled)(action) : !item->property(kWithoutHandlerProperty).toBool();
            if (isEnabled)
                item->setProperty(kWithoutHandlerProperty, !handled);
            enabled = enabled && handled;
        }
        item->setEnabled(enabled && !blocked);
    }
}

} // namespace

void setMenuTag(QAction* action, int tag) {
    action->setProperty(kTagProperty, tag);
}

int menuTag(const QAction* action) {
    return action->property(kTagProperty).toInt();
}

void setEnabledRule(QAction* item, std::function<bool()> rule) {
    delete item->findChild<QObject*>(kEnabledRuleName, Qt::FindDirectChildrenOnly);
    new EnabledRule(item, std::move(rule));
}

void setMainMenuItemsEnabled(QMenuBar* menuBar, bool enabled) {
    if (!menuBar)
        return;
    for (QAction* item : menuBar->actions()) {
        if (menuTag(item) != sheetBlockedMenuTag)
            continue;
        if (QMenu* submenu = item->menu())
            updateItems(submenu, nullptr, !enabled, !enabled);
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
    updateItems(menu, &isEnabled, sheetUp, false);
}
