#pragma once

// The commands that a repository tab's controllers and views start but that live in the commands layer
// above them: the toolbar's active-branch filter and the feedback sheet (the tab's window controller and
// its toolbar), a patch file dropped on the tab, the reference filter that the sidebar's buttons and the
// commit list's status bar change, the checkout sheet of a tag double-clicked in the sidebar, and the
// sheets that create, check out and track branches, the stash and the toolbar's branch and open-in menus, and
// the context menus of the commit list and the sidebar. They are part of the tab's command table
// (TabCommands), which Commands/Wiring/TabCommandHooksInstaller.h fills; an entry that is not filled does
// nothing. Main thread.

#include <functional>
#include <memory>

#include <QList>
#include <QPoint>
#include <QtGlobal>

#include "Models/ReferenceFilter.h"

class GitPoint;
class LocalBranch;
class QMenu;
class QString;
class QUrl;
class RemoteBranch;
class TabContext;
class TabViews;
class Sha;
class SheetHost;

struct TabCommandHooks {
    // Filters the commit list to the active branch, or clears the filter when one is set.
    std::function<void(TabContext&)> toggleActiveBranchFilter;
    // Opens the feedback sheet on the tab.
    std::function<void(SheetHost&)> showFeedbackSheet;
    // Applies the patch file to the tab's working tree as a job of the tab.
    std::function<void(TabContext&, const QUrl& patchFile)> applyPatch;
    // Applies state (none, filter or hide) to name (a full reference name or a folder prefix) in the
    // worktree's filter or hidden list; exclusive starts from empty lists.
    std::function<void(TabContext&, ReferenceFilterState state, const QString& name, bool exclusive)>
        updateReferenceFilter;
    // Empties the worktree's filter list, keeping the hidden list.
    std::function<void(TabContext&)> clearReferenceFilter;
    // Pins fullReference in the repository's settings, or takes its pin out.
    std::function<void(TabContext&, const QString& fullReference, bool pin)> pinReference;
    // Opens the checkout sheet of a detached checkout of sha, which gitPoint stands for, on host (nothing
    // without a host).
    std::function<void(TabContext&, SheetHost* host, std::shared_ptr<const GitPoint> gitPoint,
                       const Sha& sha)>
        showCheckoutRevisionSheet;
    // Opens the create-branch sheet for the active branch (or the HEAD commit) on host.
    std::function<void(TabContext&, SheetHost* host)> showCreateBranchSheet;
    // Checks the local branch out, through the checkout sheet when local changes need a decision.
    std::function<void(TabContext&, SheetHost* host, const LocalBranch& branch)> checkoutBranch;
    // Checks the remote branch out through the local branch that tracks it, or opens the track sheet of the
    // remote branch on host when none does.
    std::function<void(TabContext&, SheetHost* host, const RemoteBranch& branch)> trackRemoteBranch;

    // Applies the stash whose commit id is stash, looked up in the tab's list as it is now (a stash made or
    // dropped since the caller read the list moves the others): at once, or through the apply-stash sheet on
    // host. Nothing happens when the list no longer holds it.
    std::function<void(TabContext&, SheetHost* host, const Sha& stash, bool immediately)> applyStash;
    // Saves a snapshot of the local changes: at once, or through the save-snapshot sheet on host.
    std::function<void(TabContext&, SheetHost* host, bool immediately)> saveSnapshot;

    // The toolbar's branch menu after its title item (branch and worktree sheets, git-flow and lean
    // branching), sheets on host; and the open-in menu's items after the terminal and the file manager.
    std::function<void(TabContext&, SheetHost* host, QMenu& menu)> fillBranchMenu;
    std::function<void(TabContext&, QMenu& menu)> fillOpenInMenu;

    // The context menus of the commit list and of the sidebar for the rows a right click acts on, shown at
    // globalPosition.
    std::function<void(TabViews&, const QList<int>& rows, const QPoint& globalPosition)> showRevisionListMenu;
    std::function<void(TabViews&, const QList<int>& rows, const QPoint& globalPosition)> showSidebarMenu;
    // The item of the sidebar's add menu that was chosen (SidebarController::AddMenuItem as a number).
    std::function<void(TabViews&, int item)> sidebarAddMenuItem;
};
