/*
 * Turns lists of custom commands into a tree of items, and that tree into Qt menus. build makes
 * the environment first, picks the commands that fit and lets addMenuItem place each by the parts
 * of its name, expanding the title with that environment. addTo walks the tree and connects the
 * enabled commands to the caller's callback. Items hold copies of their commands, so the tree does
 * not depend on the lists it was built from.
 */
#include "Controllers/CustomCommands/CustomCommandMenuModel.h"

#include <algorithm>

#include <QAction>
#include <QMenu>

#include "Extensions/Cocoa/MenuExtensions.h"
#include "Extensions/Foundation/TextOrdering.h"

// Each call handles one level: for "A/B/C", levels 0 and 1 find or make the submenus A and B, and
// level 2 adds the item C. Command items are not searched for, so two commands of the same name
// both appear.
void CustomCommandMenu::addMenuItem(std::vector<Item>& menu, size_t startIndex, const QStringList& path,
                                    qsizetype level, const CustomCommand& command,
                                    const CustomCommandEnvironment& environment) {
    if (path.isEmpty())
        return;
    if (level < path.size() - 1) {
        const QString& part = path[level];
        Item* submenu = nullptr;
        for (size_t index = startIndex; index < menu.size() && !submenu; ++index)
            if (menu[index].isSubmenu &&
                localizedNumericCompare(menu[index].title, part, Qt::CaseInsensitive) == 0)
                submenu = &menu[index];
        if (!submenu) {
            Item made;
            made.title = part;
            made.isSubmenu = true;
            menu.push_back(std::move(made));
            // Taken only after the push_back, which may move the vector's items in memory.
            submenu = &menu.back();
        }
        addMenuItem(submenu->submenu, 0, path, level + 1, command, environment);
        return;
    }
    // Only the last part is expanded; submenu titles stay as written.
    QString title = environment.expandVariables(path.back(), false);
    if (command.ui())
        title += QChar(0x2026);
    Item item;
    item.title = title;
    item.enabled = command.version() <= CustomCommand::currentVersion;
    item.command = command;
    menu.push_back(std::move(item));
}

CustomCommandMenu::Menu
CustomCommandMenu::build(const CustomCommands& global, const CustomCommands* repository,
                         CustomCommand::Target target, std::shared_ptr<const GitModule> gitModule,
                         CustomCommandEnvironment::Parameter targetParameter, QString gitPath,
                         std::optional<CustomCommand::ReferenceTarget> referenceKind) {
    Menu menu;
    menu.environment = std::make_shared<const CustomCommandEnvironment>(
        std::move(gitModule), std::vector<CustomCommandEnvironment::Parameter>{std::move(targetParameter)},
        std::move(gitPath));
    // These point into the caller's lists, which outlive the call; addMenuItem copies what is
    // kept.
    std::vector<const CustomCommand*> commands;
    for (const CustomCommands* list : {&global, repository})
        if (list)
            for (const CustomCommand& command : *list)
                if (command.target() == target)
                    commands.push_back(&command);
    for (const CustomCommand* command : commands) {
        if (command->os() == CustomCommand::CustomCommandOS::windows)
            continue;
        // A command that names no reference kinds passes for every kind, while one with an empty
        // list of kinds passes for none.
        if (referenceKind && command->referenceTargets()) {
            const auto& kinds = *command->referenceTargets();
            if (std::find(kinds.begin(), kinds.end(), *referenceKind) == kinds.end())
                continue;
        }
        addMenuItem(menu.items, 0, command->name().split(QLatin1Char('/')), 0, *command, *menu.environment);
    }
    return menu;
}

void CustomCommandMenu::addTo(QMenu& qtMenu, const std::vector<Item>& items, const Run& run) {
    for (const Item& item : items) {
        if (item.isSubmenu) {
            QMenu* submenu = qtMenu.addMenu(literalMenuTitle(item.title));
            addTo(*submenu, item.submenu, run);
            continue;
        }
        QAction* action = qtMenu.addAction(literalMenuTitle(item.title));
        action->setEnabled(item.enabled);
        // The lambda owns copies of run and the command, as it may be called after items is gone.
        // With qtMenu as context, the connection ends with the menu.
        if (item.enabled && item.command)
            QObject::connect(action, &QAction::triggered, &qtMenu, [run, command = *item.command] {
                if (run)
                    run(command);
            });
    }
}
