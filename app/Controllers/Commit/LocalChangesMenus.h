#pragma once

// What the local changes view offers around its lists, as plain values: the texts of its context menu
// (which LocalChangesFileListMenu builds) and of the questions asked before work is thrown away; the names
// of the staging jobs; and the hooks through which the view starts what other features own (external
// diff, blame, history, submodules, stashes, patches, the ignore and LFS sheets, LFS locks, the diff
// pop-up window). A hook that is not installed leaves its item off. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include "Controllers/Shared/MenuEntry.h"
#include "Models/ChangedFile.h"

class DiffTextView;
class QMenu;
class QWidget;
class TabContext;

// A question before work is thrown away: the first button acts, the second is "Cancel".
struct LocalChangesConfirmation {
    QString message;
    QString informativeText;
    QStringList buttons;
    friend bool operator==(const LocalChangesConfirmation&, const LocalChangesConfirmation&) = default;
};

namespace LocalChangesTexts {
// count distinct paths of files (not submodules) to discard.
LocalChangesConfirmation discardFiles(int count);
// count changed lines to discard.
LocalChangesConfirmation discardLines(int count);
// "Stage 1 File", "Unstage 3 Files" (fewer than two files: singular).
QString stageJobName(bool unstage, qsizetype count);
// "Stash 1 File…", "Stash 3 Files…".
QString stashTitle(qsizetype count);
} // namespace LocalChangesTexts

// What the view starts that other features own. Installed once at start-up; each takes the tab.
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

    static LocalChangesHooks& shared() {
        static LocalChangesHooks hooks;
        return hooks;
    }
};
