#pragma once

// The context menu of the changed files of the commit details (the changes tab's list and the files under
// the commit summary) as a plain model: which items appear for the acted-on rows and the shown target,
// with their titles, enabled states and the action each runs. RevisionChangesTabController turns it into a
// QMenu (toMenu) each time the menu opens and runs its items for both places, so that its rules are tested
// without a display. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include "Controllers/CustomCommands/CustomCommandMenuModel.h"
#include "Controls/FileListView/FileListView.h"
#include "Models/CustomCommand.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/RevisionDiffTarget.h"

class QMenu;
class QWidget;

struct RevisionChangesMenuItem {
    enum class Action : uint8_t {
        none,
        openSubmodule,
        // Opens the files with their default applications.
        open,
        // Opens the files with the application named by argument.
        openWith,
        externalDiff,
        showInFileManager,
        // Resets the files to the revision text in argument ("sha" or "sha~").
        reset,
        blame,
        history,
        saveAs,
        showInFileTree,
        lfsLock,
        lfsUnlock,
        // Runs the item's command.
        customCommand,
        copyPath,
        copyFullPath,
    };

    QString title;
    Action action = Action::none;
    bool enabled = false;
    bool separator = false;
    // Shown in place of the item before it while Alt is held.
    bool alternate = false;
    QString argument;
    QKeySequence shortcut;
    std::vector<RevisionChangesMenuItem> submenu;
    // The custom command that a customCommand item runs: the one the user chose, not any of its name.
    std::optional<CustomCommand> command;

    // An item that only names an action on the acted-on rows (a double click, a key, a test).
    static RevisionChangesMenuItem of(Action action, QString argument = {}) {
        RevisionChangesMenuItem item;
        item.action = action;
        item.enabled = true;
        item.argument = std::move(argument);
        return item;
    }
    static RevisionChangesMenuItem separatorItem() {
        RevisionChangesMenuItem item;
        item.separator = true;
        return item;
    }
};

class GitModule;
class RepositoryData;

struct RevisionChangesMenuInput {
    // Where the menu opens: the changes tab's file list, or the changed files under the commit summary
    // (which offer no external diff, and open a submodule's folder too).
    enum class Place : uint8_t { changesList, summaryOutline };
    Place place = Place::changesList;
    // The clicked row alone when it lies outside the selection, else the selected rows.
    std::vector<FileListView::Component> components;
    // None: the menu is empty.
    std::shared_ptr<const RevisionDiffTarget> target;
    bool hasGitModule = false;
    bool hasRepositoryData = false;
    bool gitLfsInitialized = false;
    // A remote is hosted somewhere that takes LFS locks (not Bitbucket).
    bool lfsLockingRemote = false;
    // Whether the desktop has a default application for a repository-relative path.
    std::function<bool(const QString& path)> hasDefaultApplication;
    // The applications that open all of the paths, by name.
    std::function<QStringList(const QStringList& paths)> editors;
    // The file commands of the one acted-on row as the shared custom-command menu lays them out
    // (customCommandItems).
    std::vector<CustomCommandMenu::Item> customCommands;
};

namespace RevisionChangesMenuModel {

using Item = RevisionChangesMenuItem;

std::vector<Item> build(const RevisionChangesMenuInput& input);

// "Reset File to" for fewer than two components, else "Reset " + count + " Files to".
QString resetTitle(size_t count);

// The custom commands of target (the user's global ones, then data's) as CustomCommandMenu lays out every
// menu's: shared submenus, titles expanded for gitModule and targetParameter, "…" after a dialog's, a
// command of a newer format off.
std::vector<CustomCommandMenu::Item> customCommandItems(const RepositoryData& data,
                                                        std::shared_ptr<const GitModule> gitModule,
                                                        CustomCommand::Target target,
                                                        CustomCommandEnvironment::Parameter targetParameter);
// Appends a separator and the custom-command items (a submenu as a submenu, a command as an item of action
// customCommand that carries it); nothing for no items.
void addCustomCommands(std::vector<Item>& menu, const std::vector<CustomCommandMenu::Item>& commands);

// The menu's items; a chosen item calls run with itself. Submenus are built in place, and an alternate
// takes the place of the item before it while Alt is held.
void toMenu(const std::vector<Item>& items, QMenu& menu, const std::function<void(const Item&)>& run);

// The item whose titles lead there (a submenu's title, then an item's); null when there is none.
const Item* find(const std::vector<Item>& items, const QStringList& titles);

} // namespace RevisionChangesMenuModel
