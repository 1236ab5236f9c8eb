#pragma once

// The context menu of the changed files of the commit details (the changes tab's list and the files under
// the commit summary) as a plain model: which items appear for the acted-on rows and the shown target,
// with their titles, enabled states and the action each runs. RevisionChangesTabController turns it into a
// QMenu (toMenu) each time the menu opens and runs its items for both places, so that its rules are tested
// without a display. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include "Controls/FileListView/FileListView.h"
#include "Models/CustomCommand.h"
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
        // Runs the custom command named by argument (its whole name, "/" included).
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

    static RevisionChangesMenuItem separatorItem() {
        RevisionChangesMenuItem item;
        item.separator = true;
        return item;
    }
};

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
    // The names of the custom commands for files that run on this system.
    QStringList customCommands;
};

namespace RevisionChangesMenuModel {

using Item = RevisionChangesMenuItem;

std::vector<Item> build(const RevisionChangesMenuInput& input);

// "Reset File to" for fewer than two components, else "Reset " + count + " Files to".
QString resetTitle(size_t count);

// The names of data's custom commands of target that run on this system, in their order.
QStringList commandNames(const RepositoryData& data, CustomCommand::Target target);
// Appends a separator and an item per command name (action customCommand, the whole name as argument), the
// name's "/" separators giving submenus; nothing for no names.
void addCustomCommands(std::vector<Item>& menu, const QStringList& names);

// The menu's items; a chosen item calls run with its action and argument. Submenus are built in place, and
// an alternate takes the place of the item before it while Alt is held.
void toMenu(const std::vector<Item>& items, QMenu& menu,
            const std::function<void(Item::Action, const QString& argument)>& run);

// The item whose titles lead there (a submenu's title, then an item's); null when there is none.
const Item* find(const std::vector<Item>& items, const QStringList& titles);

} // namespace RevisionChangesMenuModel
