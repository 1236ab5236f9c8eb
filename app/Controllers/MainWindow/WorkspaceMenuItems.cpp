#include "Controllers/MainWindow/WorkspaceMenuItems.h"

#include <QAction>
#include <QCollator>
#include <QMenu>

#include "Controllers/WindowManager/WindowManagerInterface.h"

QStringList workspaceMenuPath(const Workspace& workspace, const WindowManagerInterface& manager,
                              bool onlyRepositories) {
    if (workspace.name)
        return workspace.name->split(QLatin1Char('/'));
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
    for (int index = std::max(searchStart, 0); index < actions.size(); ++index) {
        QMenu* submenu = actions[index]->menu();
        if (submenu && collator.compare(actions[index]->text(), title) == 0)
            return submenu;
    }
    auto* submenu = new QMenu(title, menu);
    menu->addMenu(submenu);
    return submenu;
}
