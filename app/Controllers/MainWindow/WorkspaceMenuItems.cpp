#include "Controllers/MainWindow/WorkspaceMenuItems.h"

#include <QAction>
#include <QCollator>
#include <QMenu>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "UI/WindowManager/WindowManager.h"

QStringList workspaceMenuPath(const Workspace& workspace, const WindowManager& manager,
                              bool onlyRepositories) {
    if (workspace.name)
        return workspace.name->split(QLatin1Char('/'));
    qsizetype count = workspace.tabs.size();
    for (TarnWindowController* window : manager.managedWindows()) {
        if (manager.tabWorkspaceId(*window) != workspace.id)
            continue;
        count = 0;
        for (const TarnWindowController* tab : manager.tabWindows(*window)) {
            if (!onlyRepositories || tab->gitModule())
                ++count;
        }
        break;
    }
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
    for (int index = std::max(searchStart, 0); index < actions.size(); ++index) {
        QMenu* submenu = actions[index]->menu();
        if (submenu && collator.compare(actions[index]->text(), title) == 0)
            return submenu;
    }
    auto* submenu = new QMenu(title, menu);
    menu->addMenu(submenu);
    return submenu;
}
