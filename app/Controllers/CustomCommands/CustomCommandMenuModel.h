#pragma once

// The custom commands of one menu, as a tree of items that any menu (a changed file's, a commit's, a
// reference's, a submodule's, the repository's) turns into its own entries: the commands of the menu's
// target (the global ones first, then the repository's), without those meant for another system and, in
// a reference's menu, without those whose reference kinds leave out the reference's kind. A command's
// name is split at "/" into nested submenus (empty parts kept); commands whose submenu titles are equal
// (case ignored, digit runs by value) share one, as the first of them writes it, and only submenus that
// these commands made are shared. The last part is the item's title, its variables expanded, followed by
// "…" for a command with a dialog; a command of a newer file format is listed but disabled.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/CustomCommand.h"
#include "Models/CustomCommandEnvironment.h"

class QMenu;

namespace CustomCommandMenu {

struct Item {
    QString title;
    bool enabled = true;
    // A submenu item (with submenu, perhaps empty) or a command item (with command).
    bool isSubmenu = false;
    std::vector<Item> submenu;
    std::optional<CustomCommand> command;
};

struct Menu {
    std::vector<Item> items;
    // The environment that every command of the menu runs with: the repository and the menu's target.
    std::shared_ptr<const CustomCommandEnvironment> environment;
};

// Adds command under path (its name split at "/"), from level on, to menu; submenus are looked for from
// startIndex on at the first level and from the start below.
void addMenuItem(std::vector<Item>& menu, size_t startIndex, const QStringList& path, qsizetype level,
                 const CustomCommand& command, const CustomCommandEnvironment& environment);

// The menu of target's commands: global followed by those of repository (which may be null); the
// environment holds gitModule and targetParameter, and the git executable gitPath. referenceKind, for a
// reference's menu, filters by the commands' reference kinds.
Menu build(const CustomCommands& global, const CustomCommands* repository, CustomCommand::Target target,
           std::shared_ptr<const GitModule> gitModule, CustomCommandEnvironment::Parameter targetParameter,
           QString gitPath, std::optional<CustomCommand::ReferenceTarget> referenceKind = std::nullopt);

// Appends the menu's items to a Qt menu; choosing a command item calls run with its command.
using Run = std::function<void(const CustomCommand& command)>;
void addTo(QMenu& qtMenu, const std::vector<Item>& items, const Run& run);

} // namespace CustomCommandMenu
