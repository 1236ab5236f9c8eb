// The menus of the toolbar's stash, branch, open-in and workspaces items, rebuilt each time one is about
// to show. Their closures hold the tab's controller through a guard, so a menu never reaches a closed tab.

#include <QApplication>
#include <QMenu>
#include <QShortcut>

#include "Controllers/MainWindow/AlternateMenuItems.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/MainWindow/WorkspaceMenuItems.h"
#include "Controllers/Shared/TabActionRows.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Cocoa/MenuExtensions.h"
#include "Models/Revision.h"
#include "Models/StashMessage.h"
#include "Platform/NamedImage.h"

// Clears the menu and builds it again from the window manager's list. The header is added before
// the manager check, so a tab without a manager still shows the heading and nothing below it.
void ToolbarManager::updateWorkspacesMenu(QMenu* menu) {
    menu->clear();
    TarnWindowController* controller = tarnWindowController_;
    WindowManagerInterface* manager = controller ? controller->windowManager() : nullptr;
    addHeaderItem(menu, QStringLiteral("   Workspaces:"));
    menu->addSeparator();
    if (!manager)
        return;
    // Counts the rows already in the menu (the header and separator), so the search for a
    // top-level group starts at the first workspace row.
    const int searchStart = int(menu->actions().size());
    const std::optional<Workspace> current = manager->workspace(controller);
    for (const Workspace& workspace : manager->workspaces()) {
        const QStringList path = workspaceMenuPath(workspace, *manager, true);
        QMenu* group = menu;
        // Every part of the path but the last becomes a nested group. "Work/Client/Site" puts the
        // item "Site" in Work > Client. A path of one part skips the loop and its item goes
        // straight into the menu. Inside a group the search starts at 0, since a group has no
        // header rows to skip.
        for (qsizetype index = 0; index + 1 < path.size(); ++index)
            group = workspaceGroupMenu(group, path[index], group == menu ? searchStart : 0);
        const QString id = workspace.id;
        auto* item = new MenuItemWithActionHandler(
            path.back(), true, QString(), controller,
            [controller, id] {
                // The modifier is read when the item is chosen, not when the menu is built,
                // because Control may be pressed while the menu is already open.
                controller->selectWorkspace(id,
                                            QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
            },
            group);
        // Only the current workspace's item is checkable, so the other items carry no check state
        // that a click could toggle.
        item->setCheckable(current && current->id == workspace.id);
        item->setChecked(current && current->id == workspace.id);
        group->addAction(item);
    }
    menu->addSeparator();
    // Offered only while the window's workspace has no name. A named one is already saved under
    // that name and goes through "Configure…".
    if (current && !current->name) {
        const QString id = current->id;
        menu->addAction(new MenuItemWithActionHandler(
            QStringLiteral("Save as Workspace…"), true, QString(), controller,
            [controller, id] {
                // The manager is asked for again at the click instead of being captured, because
                // the pointer from the time of building may no longer hold.
                WindowManagerInterface* manager = controller->windowManager();
                if (!manager)
                    return;
                // The sheet opens on the workspace that was just saved. When saving returns
                // nothing, no sheet opens.
                if (const auto saved = manager->saveWorkspace(id))
                    controller->showConfigureWorkspacesSheet(saved);
            },
            menu));
    }
    menu->addAction(new MenuItemWithActionHandler(
        QStringLiteral("Configure…"), true, QString(), controller,
        [controller] { controller->showConfigureWorkspacesSheet({}); }, menu));
}

// Fills the menu with pairs of items: a plain one and, right after it, an alternate with the same
// or a similar title that passes true instead of false to the controller. An empty stash list
// still gives the header and the two snapshot items.
void ToolbarManager::updateStashMenu(QMenu* menu) {
    TarnWindowController* controller = tarnWindowController_;
    const std::optional<TarnWindowController::Stashes> stashes =
        controller && controller->gitModule() ? controller->stashes() : std::nullopt;
    if (!stashes)
        return;
    menu->clear();
    auto* title = menu->addAction(QString());
    title->setVisible(false);
    addHeaderItem(menu, QStringLiteral("   Recent Stashes:"));
    // Takes the first 15 stashes at most, indexes 0 to 14. With 3 stashes the size check ends the
    // loop first.
    for (size_t index = 0; index < stashes->size() && index < 15; ++index) {
        const StashRevision& stash = *(*stashes)[index];
        const QString itemTitle = stashDisplayMessage(stash.header().message);
        // The item names its stash by commit id, not by place: a refresh while the menu is open may move
        // the stashes, and the item still applies the one it shows.
        const Sha id = stash.sha();
        menu->addAction(new MenuItemWithActionHandler(
            itemTitle, true, QString(), controller, [controller, id] { controller->applyStash(id, false); },
            menu));
        auto* quick = new MenuItemWithActionHandler(
            itemTitle, true, QString(), controller, [controller, id] { controller->applyStash(id, true); },
            menu);
        // The alternate is marked before it is added, and it directly follows the item it stands
        // in for. Keep the two together when adding rows between stashes.
        AlternateMenuItems::markAlternate(quick);
        menu->addAction(quick);
    }
    menu->addSeparator();
    menu->addAction(new MenuItemWithActionHandler(
        QStringLiteral("Save Snapshot…"), true, QString(), controller,
        [controller] { controller->saveSnapshot(false); }, menu));
    auto* quickSnapshot = new MenuItemWithActionHandler(
        QStringLiteral("Save Snapshot"), true, QString(), controller,
        [controller] { controller->saveSnapshot(true); }, menu);
    AlternateMenuItems::markAlternate(quickSnapshot);
    menu->addAction(quickSnapshot);
    // Runs last, when all the marked items are in the menu.
    AlternateMenuItems::install(menu);
}

// The menu is cleared before the repository check, so a tab without a repository gets an empty
// menu, not the branches of the tab shown before.
void ToolbarManager::updateBranchMenu(QMenu* menu) {
    menu->clear();
    TarnWindowController* controller = tarnWindowController_;
    if (!controller || !controller->gitModule())
        return;
    auto* title = menu->addAction(QString());
    title->setVisible(false);
    controller->fillBranchMenu(*menu);
}

namespace {

// The open-in menu's own items, with the toolbar's titles and the keys of their actions' rows.
struct KeyedItem {
    // Selects the title, the keys and the work of the item, so that a row has to add only its
    // image.
    TabAction action;
    // The named image the item shows.
    const char* image;
};

// Both updateOpenInMenu and bindMenuKeys walk this table, so a new row gets its menu item and its
// window shortcut together. The order here is the order in the menu.
const KeyedItem openInItems[] = {
    {TabAction::openRepositoryInTerminal, "TerminalIcon"},
    {TabAction::revealRepositoryInFinder, "NSFolder"},
};

} // namespace

void ToolbarManager::updateOpenInMenu(QMenu* menu) {
    menu->clear();
    TarnWindowController* controller = tarnWindowController_;
    if (!controller || !controller->gitModule())
        return;
    for (const KeyedItem& keyed : openInItems) {
        QAction* item = controller->actionMenuItem(tabActionToolbarTitle(keyed.action), keyed.action, menu);
        // Takes the keys from the same call as bindMenuKeys, so the keys shown in the menu are the
        // ones bound on the window.
        item->setShortcuts(tabActionKeys(keyed.action));
        item->setIcon(NamedImage::image(QString::fromLatin1(keyed.image)));
        menu->addAction(item);
    }
    // The controller's own entries come after the fixed ones, because it appends to a menu that
    // already holds them.
    controller->fillOpenInMenu(*menu);
}

// Makes one shortcut for each row of the table, as a child of the toolbar, so the toolbar must
// exist first. Call it once: a second call would bind the same keys twice, and Qt then reports the
// key press as ambiguous instead of activating a shortcut.
void ToolbarManager::bindMenuKeys() {
    // The menu's items exist only while it is open: the window's shortcuts send the same actions to the
    // tab the toolbar serves, whenever that tab can take them.
    for (const KeyedItem& keyed : openInItems) {
        auto* shortcut = new QShortcut(toolBar_);
        shortcut->setKeys(tabActionKeys(keyed.action));
        shortcut->setContext(Qt::WindowShortcut);
        const TabAction action = keyed.action;
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            // The tab is looked up at each key press, so pointing the toolbar at another tab needs
            // no new binding. The key does nothing when there is no tab, no repository or the
            // action is disabled.
            TarnWindowController* controller = tarnWindowController_;
            if (controller && controller->gitModule() && controller->isActionEnabled(action))
                controller->perform(action);
        });
    }
}
