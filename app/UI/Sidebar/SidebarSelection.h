#pragma once

// What the sidebar's reference outline does when the user selects, clicks, double-clicks or types in it,
// and the two selections the program makes itself (the current branch, the stale local branches).
// Selecting rows moves the tab's commit list to the commits they stand for; a double click runs the row's
// main command; Delete and Ctrl+C delete or copy the selected references. Selections made by the program
// never move the commit list. It also switches the sidebar between its references tab and its search tab.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/GitPoint.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "UI/Sidebar/SidebarHost.h"
#include "UI/Sidebar/SidebarOutline.h"
#include "UI/Sidebar/SidebarRows.h"

class QAbstractButton;
class QKeyEvent;
class QMouseEvent;
class QTabWidget;
class QWidget;
class SheetHost;

class SidebarSelection {
public:
    // What the selection asks of the tab and of the commands; each does nothing while unset.
    struct Actions {
        // The commit list shows (without selecting HEAD by itself).
        std::function<void()> showRevisionList;
        // Selects the commits in the commit list, loading more history for those not loaded yet, without
        // moving the keyboard focus.
        std::function<void(const std::vector<OidHandle>& commits)> selectCommits;
        // The first row of the commit list that shows the commit; none when none does.
        std::function<std::optional<int>(OidHandle commit)> commitListRow;
        // Selects a row of the commit list, or shows the commit outside the loaded list without a row.
        std::function<void(std::optional<int> row, const Sha& sha)> selectRow;
        // Selects a commit by id, loading more history when needed.
        std::function<void(const Sha& sha)> selectRevision;

        // The delete sheets of the Delete key.
        std::function<void(const std::vector<std::shared_ptr<const StashRevision>>& stashes)> removeStashes;
        std::function<void(const std::vector<std::shared_ptr<const LocalBranch>>& branches)>
            removeLocalBranches;
        std::function<void(const std::vector<std::shared_ptr<const RemoteBranch>>& branches)>
            removeRemoteBranches;
        std::function<void(const std::vector<std::shared_ptr<const Tag>>& tags)> removeTags;

        // The commands of a double click.
        std::function<void(const LocalBranch& branch)> checkoutBranch;
        std::function<void(const RemoteBranch& branch)> trackRemoteBranch;
        std::function<void(const StashRevision& stash)> applyStash;
        std::function<void(const Submodule& submodule)> openSubmodule;
        std::function<void(const Worktree& worktree)> openWorktree;
        // The sheets of the tab's window (the checkout sheet of a tag opens there); none outside a window.
        std::function<SheetHost*()> sheetHost;
        // The checkout sheet of a detached checkout of sha, which gitPoint (a tag) stands for, on host;
        // nothing opens without a host.
        std::function<void(SheetHost* host, std::shared_ptr<const GitPoint> gitPoint, const Sha& sha)>
            showCheckoutRevisionSheet;
    };

    // Installs the key, mouse-down and double-click handlers on the sidebar's reference outline. The sidebar
    // hands the user's selections to revealInRevisionList() and asks for selectCurrentBranch() after a
    // rebuild that changed the active branch.
    explicit SidebarSelection(SidebarOutline& sidebar);
    SidebarSelection(const SidebarSelection&) = delete;
    SidebarSelection& operator=(const SidebarSelection&) = delete;

    // The tab's repository controller, as what the sidebar reads of it.
    std::weak_ptr<SidebarHost> repositoryController;
    Actions actions;

    // The two tabs of the sidebar and their header buttons; the search tab's field takes the focus.
    QPointer<QTabWidget> tabView;
    QPointer<QAbstractButton> branchesRadioButton;
    QPointer<QAbstractButton> searchRadioButton;
    QPointer<QWidget> searchField;
    void selectTab(bool search);
    void tabHeaderButtonClicked(const QObject* sender);

    // Shows the commits of the items in the commit list.
    void revealInRevisionList(const std::vector<SidebarItemPtr>& items);
    // Selects the active branch's row, expanding the folders on the way; the commit list stays.
    void selectCurrentBranch();
    // Selects the local branches whose upstream is gone, expanding their folders.
    void selectStaleLocalBranches();
    static std::vector<std::shared_ptr<RefSidebarItem>>
    staleLocalBranchItems(const FolderSidebarItem& folder);
    // The keyboard actions, on the selected items; true when the key was handled.
    bool deleteSelectedItems();
    bool copySelectedItems();
    // Empties the outline's selection without acting on it (the navigation outline asks for it).
    void clearSelection();

    // The outline's handlers (installed by the constructor).
    void mouseDown(int row, const QMouseEvent& event);
    bool keyDown(const QKeyEvent& event);
    void doubleClick(int row);

private:
    // The items of the rows, in row order; rows without an item are left out.
    std::vector<SidebarItemPtr> itemsAt(const QList<int>& rows) const;
    // The selected items: what the keys act on, whatever row was right-clicked before.
    std::vector<SidebarItemPtr> selectedItems() const;
    void selectRows(const QList<int>& rows);

    SidebarRows rows_;
    InputEventHandlerOutlineView& outlineView_;
};
