#pragma once

// The sidebar of a repository tab: the navigation outline above the repository's references, stashes,
// submodules and worktrees. The tab's repository controller hands it every new snapshot and status; the
// sidebar rebuilds its item tree from them (skipping snapshots whose parts it shows did not change),
// keeps which folders are open in the worktree settings, and lets the pin, filter and hide buttons of a
// row change the pins and the reference filter. One tree view with one model and one painting delegate.
// Two header buttons switch between that references page and the tab's commit search; a third one opens
// the add menu ("SidebarAddPopUpButtonMenu": new branch, tag, remote, submodule, worktree, stash, and the
// git-flow items that fit whether git-flow is set up). The sidebar reads
// the tab through SidebarHost and hands its parts what they share with it (SidebarOutline).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QSet>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "Controls/FilterTextField.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryData.h"
#include "Platform/NotificationCenter.h"
#include "UI/Search/SearchHost.h"
#include "UI/Search/SearchTabController.h"
#include "UI/Sidebar/NavigationOutlineViewManager.h"
#include "UI/Sidebar/SidebarCellState.h"
#include "UI/Sidebar/SidebarDelegate.h"
#include "UI/Sidebar/SidebarDragAndDrop.h"
#include "UI/Sidebar/SidebarHost.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/Sidebar/SidebarOutline.h"
#include "UI/Sidebar/SidebarOutlineModel.h"
#include "UI/Sidebar/SidebarSelection.h"
#include "UI/Sidebar/SidebarSortOrder.h"

class QMenu;
class RepositoryStatus;
class UserDefaults;

class SidebarController : public FilterTextFieldDelegate, public SidebarOutline {
public:
    // Sort orders are read from defaults (the standard store when null).
    explicit SidebarController(UserDefaults* defaults = nullptr);
    ~SidebarController() override;
    SidebarController(const SidebarController&) = delete;
    SidebarController& operator=(const SidebarController&) = delete;

    // The items of the add menu. The git-flow items carry the tags 1 (set-up, shown only without git-flow
    // settings) to 4 (shown only with them).
    enum class AddMenuItem {
        newBranch,
        newTag,
        addRemote,
        addSubmodule,
        addWorktree,
        saveStash,
        gitFlowInit,
        gitFlowStartFeature,
        gitFlowStartRelease,
        gitFlowStartHotfix,
    };
    static constexpr const char* addMenuTitle = "SidebarAddPopUpButtonMenu";

    // The sidebar's view, made on first use; the tab places it left of the content.
    QWidget* view();
    InputEventHandlerOutlineView* outlineView() const { return outlineView_; }
    // SidebarOutline: the outline above, made with the view when there is none yet.
    InputEventHandlerOutlineView& referenceOutlineView() override;
    FilterTextField* filterTextField() const { return filterTextField_; }
    // The two pages (references, search) and their header buttons; made with the view.
    QTabWidget* tabView() const { return tabView_; }
    QToolButton* branchesRadioButton() const { return branchesRadioButton_; }
    QToolButton* searchRadioButton() const { return searchRadioButton_; }
    // The add button and its menu; made with the view.
    QToolButton* addButton() const { return addButton_; }
    QMenu* addMenu() const { return addMenu_; }
    // Shows the git-flow items that fit the current snapshot (before the menu opens).
    void updateAddMenu();
    // The commit search of the second page; none until the tab gives its search host.
    SearchTabController* searchTabController() const { return searchTabController_; }
    // Puts the commit search for the tab's host into the second page (once) and shows the references.
    void setUpSearchTab(std::weak_ptr<SearchHost> host);
    NavigationOutlineViewManager& navigation() { return navigation_; }
    SidebarOutlineModel& model() override { return model_; }
    SidebarDelegate& delegate() { return delegate_; }
    // What the user's clicks, keys and drags on the outline do; made with the view.
    SidebarSelection* selection() const { return selection_.get(); }
    SidebarDragAndDrop* dragAndDrop() const { return dragAndDrop_.get(); }

    // The tab's repository controller, as what the sidebar reads of it and asks of it.
    std::weak_ptr<SidebarHost> repositoryController;

    void update(const std::shared_ptr<const RepositoryData>& repositoryData);
    void update(const std::shared_ptr<const RepositoryStatus>& repositoryStatus);

    // The root rows, in display order: Worktrees and Pinned while they have children, then Branches,
    // Remotes, Tags, Stashes and Submodules.
    const std::vector<SidebarItemPtr>& items() const { return model_.items(); }
    const std::shared_ptr<SidebarGroupItem>& groupItem(SidebarGroup group) const override;
    const std::shared_ptr<const RepositoryData>& repositoryData() const { return repositoryData_; }
    // The filter field's text without surrounding white space.
    const QString& filterString() const { return filterString_; }

    // True while a rebuild runs: expansions and selection changes it causes are not acted on.
    bool updateRepositoryDataInProgress = false;

    // Rebuilds the tree; without force, nothing happens when the filter and the shown parts of the
    // snapshot are the very same as before.
    void rebuildItems(const std::shared_ptr<const RepositoryData>& previousData,
                      const QString& previousFilter, bool force);
    // Replaces a folder's children and shows them.
    void setChildren(std::vector<SidebarItemPtr> children, const FolderSidebarItemPtr& folder);
    // Marks the submodules below folder whose path is among dirtyPaths with "*".
    void updateSubmoduleDirtyMarks(const FolderSidebarItemPtr& folder, const QStringList& dirtyPaths);
    // Records the open folders in the worktree settings (not while a filter is typed).
    void saveExpandedItems();
    // Opens the recorded folders, or the default groups when nothing is recorded.
    void restoreExpandedItems();

    // The commit of a full reference name, or of a 40-digit commit id through the commit store.
    std::optional<OidHandle> oidHandle(const QString& forReference) const;
    // What a row shows, from the current snapshot.
    SidebarCellState cellState(const SidebarItem& item) const;

    // The buttons of a row. Each does nothing without a full reference or a repository controller.
    void filterButtonClicked(const SidebarCellState& state, bool on, bool commandHeld);
    void hideButtonClicked(const SidebarCellState& state, bool on, bool commandHeld);
    void pinButtonClicked(const SidebarCellState& state);

    // Applies a filter state to the worktree's filter or hidden list (exclusive: the Control key was held).
    // Connected by the tab; until it is, the filter is written here directly into the worktree's settings
    // file and a refresh of the reference settings is requested.
    std::function<void(ReferenceFilterState state, const QString& fullReference, bool exclusive)>
        updateReferenceFilter;
    // Pins fullReference in the repository's settings, or takes its pin out, as the reference menus' pin
    // does (connected by the tab; a pin button does nothing until it is).
    std::function<void(const QString& fullReference, bool pin)> pinReference;
    // The selected items' commits are to be shown in the commit list.
    std::function<void(const std::vector<SidebarItemPtr>& items)> revealInRevisionList;
    // The active branch changed with a rebuild: its row is to be selected.
    std::function<void()> selectCurrentBranch;
    // An item of the add menu was chosen (connected by the tab).
    std::function<void(AddMenuItem item)> addMenuItemChosen;

    // FilterTextFieldDelegate
    void filterTextDidChange(FilterTextField* field) override;
    void filterDidCancel() override {}
    void filterDidSubmit() override {}

private:
    void setUpGroups();
    void buildReferences(const SidebarSortOrder& localOrder, const SidebarSortOrder& remoteOrder,
                         const SidebarSortOrder& tagOrder);
    void buildWorktrees();
    void buildStashes();
    void buildSubmodules();
    void showGroup(const std::shared_ptr<SidebarGroupItem>& group, bool first);
    void selectionChanged();
    bool acceptsSelection(const std::vector<SidebarItem*>& selected) const;
    void writeReferenceFilter(ReferenceFilterState state, const QString& fullReference, bool exclusive);
    QString trimmedFilterText() const;

    UserDefaults* defaults_;
    std::vector<std::shared_ptr<SidebarGroupItem>> groups_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    QString filterString_;
    // The references of sortedFor_ in name order, sorted once per snapshot rather than on every keystroke
    // of the filter.
    std::shared_ptr<const RepositoryReferences> sortedFor_;
    std::vector<std::shared_ptr<const Reference>> sortedReferences_;
    SidebarOutlineModel model_;
    SidebarDelegate delegate_;
    QPointer<QWidget> view_;
    QPointer<InputEventHandlerOutlineView> outlineView_;
    QPointer<FilterTextField> filterTextField_;
    QPointer<QTabWidget> tabView_;
    QPointer<QWidget> searchPage_;
    QPointer<QToolButton> branchesRadioButton_;
    QPointer<QToolButton> searchRadioButton_;
    QPointer<QToolButton> addButton_;
    QPointer<QMenu> addMenu_;
    QPointer<SearchTabController> searchTabController_;
    NavigationOutlineViewManager navigation_;
    ObserverToken sortOrderObserver_;
    QList<QPersistentModelIndex> lastAcceptedSelection_;
    std::unique_ptr<SidebarSelection> selection_;
    std::unique_ptr<SidebarDragAndDrop> dragAndDrop_;
};
