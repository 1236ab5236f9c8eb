#pragma once

// What the local changes view starts that other features own (external diff, blame, history, submodules,
// stashes, patches, the ignore and LFS sheets, LFS locks, custom commands, the external editor). A part of
// the tab's command table (TabCommands::localChanges); each entry takes the tab, and one left empty leaves
// its item off. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "Controllers/Shared/MenuEntry.h"
#include "Models/ChangedFile.h"

class DiffTextView;
class QMenu;
class TabContext;

struct LocalChangesHooks {
    using Files = std::vector<std::shared_ptr<const ChangedFile>>;
    using Tab = TabContext;

    std::function<void(Tab&, const std::shared_ptr<const ChangedFile>& file, bool amend)> openExternalDiff;
    std::function<void(Tab&, const QString& path)> blame;
    std::function<void(Tab&, const QString& path, bool folder)> fileHistory;
    // The history of the lines selected in the diff text of path.
    std::function<void(Tab&, const DiffTextView& textView, const QString& path)> historyForSelectedLines;
    std::function<void(Tab&, const QString& path)> openSubmodule;
    std::function<void(Tab&, const QString& path)> updateSubmodule;
    std::function<void(Tab&, const QStringList& submodulePaths)> discardSubmoduleChanges;
    std::function<void(Tab&, const Files& files)> createPartialStash;
    std::function<void(Tab&, const Files& files, bool amend)> saveAsPatch;
    std::function<void(Tab&, const QString& initialPattern)> showIgnorePatternSheet;
    std::function<void(Tab&, const QString& initialPattern)> showLfsTrackSheet;
    std::function<void(Tab&, const QString& path)> lfsLock;
    // Whether the tab's remotes take LFS locks; no Lock and Unlock items without it.
    std::function<bool(Tab&)> lfsLockingAvailable;
    std::function<void(Tab&, const QString& path)> lfsUnlock;
    // The custom commands of one working-tree file, after a separator; none without commands.
    std::function<std::vector<MenuEntry>(Tab&, const QString& path)> customCommandItems;
    // The diff text menu's items that open the file in an external editor at the line under the pointer.
    std::function<void(Tab&, QMenu& menu, DiffTextView& textView, const ChangedFile& file)>
        addEditorMenuItems;
};
