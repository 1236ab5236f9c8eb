/*
 * Turns workspaces into menu paths and nests them into group submenus. A caller splits a workspace
 * into its path, walks all parts but the last through the group lookup, which reuses or creates a
 * submenu at each level, and puts the item for the last part into the group it reached. The "Move
 * to Workspace" submenu is built here in that way, and the toolbar's menu uses the same two
 * helpers.
 */
#include "Controllers/MainWindow/WorkspaceMenuItems.h"

#include <algorithm>

#include <QAction>
#include <QCollator>
#include <QMenu>

#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controls/MenuItemWithActionHandler.h"

QStringList workspaceMenuPath(const Workspace& workspace, const WindowManagerInterface& manager,
                              bool onlyRepositories) {
    // The split keeps empty parts, so the result has at least one entry and callers may use its
    // last one: "a//b" gives "a", "" and "b".
    if (workspace.name)
        return workspace.name->split(QLatin1Char('/'));
    // Only a missing count falls back to the saved tabs. A reported 0 stays 0 and gives the plain
    // "Untitled" below.
    const qsizetype count =
        manager.workspaceTabCount(workspace.id, onlyRepositories).value_or(workspace.tabs.size());
    if (count == 0)
        return {QStringLiteral("Untitled")};
    return {QStringLiteral("Untitled (%1 %2)")
                .arg(count)
                .arg(count == 1 ? QStringLiteral("tab") : QStringLiteral("tabs"))};
}

QMenu* workspaceGroupMenu(QMenu* menu, const QString& title, int searchStart) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const QList<QAction*> actions = menu->actions();
    // A negative start is treated as 0, and a start past the end finds nothing, which leads to a
    // new group. With case ignored, "work" joins an existing "Work" group, which keeps its first
    // spelling.
    for (int index = std::max(searchStart, 0); index < actions.size(); ++index) {
        QMenu* submenu = actions[index]->menu();
        if (submenu && collator.compare(actions[index]->text(), title) == 0)
            return submenu;
    }
    auto* submenu = new QMenu(title, menu);
    // Adding a submenu does not transfer ownership. The parent given to its constructor is what
    // deletes it.
    menu->addMenu(submenu);
    return submenu;
}

QAction* moveToWorkspaceMenuItem(QMenu* menu, const WindowManagerInterface& manager,
                                 const std::optional<Workspace>& holding, QObject* guard,
                                 std::function<void(const QString& workspaceId)> move) {
    const std::vector<Workspace>& workspaces = manager.workspaces();
    if (workspaces.empty())
        return nullptr;
    if (holding && std::all_of(workspaces.begin(), workspaces.end(), [&holding](const Workspace& workspace) {
            return workspace.id == holding->id;
        }))
        return nullptr;
    auto* submenu = new QMenu(QStringLiteral("Move to Workspace"), menu);
    for (const Workspace& workspace : workspaces) {
        const QStringList path = workspaceMenuPath(workspace, manager, false);
        QMenu* group = submenu;
        for (qsizetype index = 0; index + 1 < path.size(); ++index)
            group = workspaceGroupMenu(group, path[index], 0);
        const QString id = workspace.id;
        auto* item = new MenuItemWithActionHandler(
            path.back(), true, QString(), guard, [move, id] { move(id); }, group);
        const bool isCurrent = holding && holding->id == workspace.id;
        item->setCheckable(isCurrent);
        item->setChecked(isCurrent);
        group->addAction(item);
    }
    // The returned action belongs to the submenu, and the submenu to the menu passed in, so the
    // caller must not delete it.
    return submenu->menuAction();
}
