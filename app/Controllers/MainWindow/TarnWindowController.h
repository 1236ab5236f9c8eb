#pragma once

// The controller of one repository tab of a main window: what the tab shows (a repository or the
// repository manager), its page, its tab list, its job queue, its sheets and the state its window's
// toolbar shows while the tab is current. The window manager creates every controller and owns it while
// the tab is open (the tab reaches it through WindowManagerInterface); the window host places its page in
// a top-level window, whose one toolbar follows the tab it shows. The tab is what its repository's
// controller sees of the window (TabWindow) and what commands and sheets see of the tab (RepositoryTabHost).
//
// The page is one split view: optionally the tab list at the far left, then the content's sidebar, then
// the content. The split keeps its positions in the user defaults. The menu and toolbar actions of the
// tab arrive here (perform()) and go on to the tab's commands and sheets. An action runs only through its
// handler, and one without a handler is disabled everywhere it is offered: installing a handler is what
// enables it.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Controllers/Repository/TabWindow.h"
#include "Controllers/Repository/UpstreamCounts.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabAction.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/ThemedSplitView.h"
#include "Platform/NotificationCenter.h"

class FsMonitorObserver;
class GitModule;
class JobQueue;
class QAction;
class QMenu;
class RepositoryController;
class Sha;
class SidebarController;
class StashRevision;
class TabListSidebar;
class ToolbarManager;
class WindowManagerInterface;
struct TabCommands;
struct Workspace;

class TarnWindowController : public QObject, public RepositoryTabHost, public TabWindow {
public:
    // A tab whose menus, toolbar and panes start the commands of commands (the window manager hands every
    // tab the application's table); without one, a table of its own with nothing in it.
    explicit TarnWindowController(std::shared_ptr<TabCommands> commands = nullptr);
    ~TarnWindowController() override;

    // The commands the tab's actions, menus and panes start.
    TabCommands& commands() const override { return *commands_; }
    const std::shared_ptr<TabCommands>& sharedCommands() const { return commands_; }

    // The manager that created the tab; null for a tab made outside a manager.
    WindowManagerInterface* windowManager() const override { return windowManager_; }
    void setWindowManager(WindowManagerInterface* manager) { windowManager_ = manager; }

    // The queue on which every background job of this tab runs.
    const std::shared_ptr<JobQueue>& jobQueue() const override { return jobQueue_; }

    // The controller of the repository the tab shows; null until one is installed. Whoever owns it sets
    // it and clears it before it goes away.
    TabViews* repositoryController() const override { return repositoryController_; }
    TabContext* tabContext() const override;
    void setRepositoryController(TabViews* controller) { repositoryController_ = controller; }
    // The repository tab's own controller and sidebar, made by showRepository(); null otherwise.
    const std::shared_ptr<RepositoryController>& tabRepositoryController() const {
        return tabRepositoryController_;
    }
    // The same controller as the tab's features see it, and as the file-system monitor's observer.
    std::shared_ptr<TabContext> repositoryContext() const;
    FsMonitorObserver* fsMonitorObserver() const;
    const std::shared_ptr<SidebarController>& sidebarController() const { return sidebarController_; }
    // The repository's names changed: the tab is retitled.
    void repositoryNamesDidChange() override { contentDidChange(); }

    // The repository the tab shows; none for the repository manager or an empty tab.
    const std::shared_ptr<const GitModule>& gitModule() const override { return gitModule_; }
    bool showsRepositoryManager() const { return showsRepositoryManager_; }
    // The repository browser while the tab shows it; null otherwise.
    RepositoryManagerController* repositoryManagerController() const { return repositoryManagerController_; }

    // Shows module in this tab (a repository tab changes repository in place); with focus the tab's
    // content takes the keyboard focus and the repository is read at once.
    void showRepository(std::shared_ptr<const GitModule> module, bool focus) override;
    virtual void showRepositoryManager();
    // Reads again what the tab shows: the visible sheet only when there is one.
    void refreshContent() override;

    // The tab's text: the repository's alias or folder name, or "Repository Manager".
    QString title() const override;
    // The tab's page, made on first use; it lives as long as the controller.
    QWidget* view() const;
    // The toolbar of the window that shows the tab, shared with the window's other tabs; it serves the
    // window's current tab. Null while no window shows the tab.
    ToolbarManager* toolbarManager() const;
    // The tab list at the far left of the page; null until the page first shows it, and for a tab made
    // outside a manager.
    TabListSidebar* tabListSidebar() const { return tabListSidebar_.get(); }
    ThemedSplitView* splitView() const { return splitView_; }
    QWidget* currentSidebar() const { return currentSidebar_; }
    QWidget* currentContent() const { return currentContent_; }
    // Windows opened from this tab, closed with it.
    const std::vector<QPointer<QWidget>>& subWindowControllers() const override {
        return subWindowControllers_;
    }
    std::function<void()> keepSubWindowUntilClosed(QWidget* window) override;
    void bringTabToFront() override;

    // Called after the content changed (the host retitles the tab).
    void setContentChangedHandler(std::function<void()> handler) { contentChanged_ = std::move(handler); }

    // Layout
    void setTabListSidebarVisible(bool visible);
    // The host made the tab the one the user works in.
    void windowDidBecomeMain();

    // Upstream counts of the current branch, shown as the toolbar's pull and push badges: none when the
    // branch has no upstream (no badges). The repository's refresh sets them; a refresh of the tab also
    // has them counted at once by a job of its own (the walk to a distant upstream is long), whose counts
    // show unless others were set meanwhile.
    const std::optional<UpstreamCounts>& upstreamCounts() const { return upstreamCounts_; }
    void setUpstreamCounts(std::optional<UpstreamCounts> counts) override;

    // The repository's stashes, newest first, from the tab's repository data once it has them (or the list
    // set for a tab without a repository controller); none before.
    using Stashes = std::vector<std::shared_ptr<const StashRevision>>;
    std::optional<Stashes> stashes() const;
    void setStashes(std::optional<Stashes> stashes) { stashes_ = std::move(stashes); }
    // Whether the working tree has changes, as the repository's status last said. Setting a new value
    // tells the tab-dot observers.
    bool isWorkingDirectoryDirty() const { return isWorkingDirectoryDirty_; }
    void setWorkingDirectoryDirty(bool dirty) override;
    // Whether the tab is its window's selected tab, and whether the user can see it; false for a tab made
    // outside a manager.
    bool isSelectedTab() const override;
    bool isTabVisible() const override;

    // Actions
    static bool quickFlag(const TabActionSender& sender);
    // Whether something carries the action out on this tab: the tab itself, an installed handler of the
    // action, or the handler of every action.
    bool hasHandler(TabAction action) const;
    // Enabled when it has a handler and the tab's content allows it (the repository manager has no
    // repository actions).
    bool isActionEnabled(TabAction action) const override;
    void perform(TabAction action,
                 const TabActionSender& sender = TabActionSender{false, currentModifiers()}) override;
    void performIfEnabled(TabAction action) override {
        if (isActionEnabled(action))
            perform(action);
    }
    // The fetch, pull and push control: segment 0, 1 and 2.
    void pullPushButtonPressed(int segment, Qt::KeyboardModifiers modifiers);
    // Pastes: a patch text (starting with "diff " or "From ") opens the apply-patch sheet; anything else
    // goes to the focused widget. True when the text was taken as a patch.
    bool paste(const QString& text);
    // The patch text of the paste that is running the apply-patch action; none when the action came from
    // elsewhere (the menu asks for a file).
    const std::optional<QString>& pastedPatch() const override { return pastedPatch_; }
    // Applies the stash with the commit id stash, wherever it is in the list now.
    void applyStash(const Sha& stash, bool immediately);
    void saveSnapshot(bool immediately);
    // The toolbar's branch menu and the rest of its open-in menu, for the tab's repository.
    void fillBranchMenu(QMenu& menu);
    void fillOpenInMenu(QMenu& menu);
    void selectWorkspace(const QString& id, bool inNewWindowUnlessShown) override;
    void showConfigureWorkspacesSheet(const std::optional<Workspace>& workspaceToRename);

    // Tab colour and menus
    void updateTabColorLabel(bool isDirty) override;
    // The tab's colour label again, with the mark its repository controller shows (none while the
    // automatic status update is off).
    void refreshTabColorLabel();
    // The tab list's menu of this tab: its closing and moving items, then the repository items. None
    // for the repository manager.
    QMenu* tabContextMenu(QWidget* parent);
    // The tab bar's menu of this tab: the closing and moving items for every tab, the repository's own
    // items after them for a repository tab.
    QMenu* tabBarMenu(QWidget* parent);
    // A menu item that performs action on this tab, enabled exactly when the action is, with the action's
    // number as its tab action (UI/MainMenuItems.h).
    QAction* actionMenuItem(const QString& title, TabAction action, QObject* parent);
    // The repository items: terminal, file manager, move to workspace, rename and colour.
    QList<QAction*> tabMenuItems(QMenu* menu);
    // "Move to Workspace" with its submenu; none when there is nowhere to move.
    QAction* moveToWorkspaceMenuItem(QMenu* menu);
    void closeTabFromContextMenu();
    void closeOtherTabsFromContextMenu();
    void moveTabToNewWindowFromContextMenu();
    void showRenameTabAlert();
    // Renames the repository (the rename alert's Rename): the name becomes the alias of the repository
    // list's entry, and the list is saved; an empty name changes nothing.
    void renameRepository(const QString& name);

    QObject* lifetimeObject() override { return this; }
    SheetHost& sheets() override { return *this; }
    RepositoryTabHost& tabHost() override { return *this; }

    QWidget* sheetHostWidget() const override { return view(); }
    std::shared_ptr<JobQueue> sheetJobQueue() const override { return jobQueue_; }
    // While a sheet is up in the tab, the menu items that would open another one are off in the window's
    // main menu as long as the tab is the one it shows (the menus bring themselves up to date for the tab
    // they serve each time they open).
    std::shared_ptr<SheetMenuLock> sheetMenuLock() const override { return sheetMenuLock_; }
    // The sheet on show, or null.
    TarnSheetController* visibleSheetController();

protected:
    // The page's showing and hiding: the repository is watched while the tab shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Qt::KeyboardModifiers currentModifiers();
    // The sheet menu lock's change, for the main menu of the window that shows the tab.
    void lockMainMenu(bool enabled);
    void closeRepositoryController();
    // Shows the repository browser (its sidebar and content) on the page.
    void showRepositoryBrowser();
    // Gives the browser's list the keys, now or when the page next shows.
    void focusRepositoryBrowserList();
    void setContent(QWidget* sidebar, QWidget* content);
    void arrangeSplit(bool tabListVisible);
    void updateView() const;
    void contentDidChange();
    // What the tab does itself for action, with its own parts, or nothing when another part carries it out.
    using OwnHandler = std::function<void(TarnWindowController& tab, bool quick)>;
    OwnHandler ownHandler(TabAction action) const;
    // The handler the command table gives action (its own, else the one of every action); none without.
    TabActionHandler commandHandler(TabAction action) const;
    // Carries action out: the tab's own handler first, else the command table's.
    void runHandler(TabAction action, bool quick);
    // Counts the upstream of the repository's branch in a job and shows the counts (see upstreamCounts()).
    void countUpstreamInJob();

    std::shared_ptr<TabCommands> commands_;
    WindowManagerInterface* windowManager_ = nullptr;
    std::optional<QString> pastedPatch_;
    std::shared_ptr<JobQueue> jobQueue_;
    TabViews* repositoryController_ = nullptr;
    std::shared_ptr<SidebarController> sidebarController_;
    std::shared_ptr<RepositoryController> tabRepositoryController_;
    std::shared_ptr<const GitModule> gitModule_;
    bool showsRepositoryManager_ = false;
    mutable QPointer<QWidget> view_;
    mutable QPointer<ThemedSplitView> splitView_;
    mutable QPointer<QLabel> caption_;
    QPointer<RepositoryManagerController> repositoryManagerController_;
    bool focusBrowserListWhenShown_ = false;
    QPointer<QWidget> currentSidebar_;
    QPointer<QWidget> currentContent_;
    QPointer<QWidget> paddedSidebar_;
    std::unique_ptr<TabListSidebar> tabListSidebar_;
    std::vector<QPointer<QWidget>> subWindowControllers_;
    std::optional<UpstreamCounts> upstreamCounts_;
    // Counts every setUpstreamCounts(), so that a count read in a job gives way to a later one.
    uint64_t upstreamCountsVersion_ = 0;
    std::optional<Stashes> stashes_;
    bool isWorkingDirectoryDirty_ = false;
    bool needsTabListLayoutRebuild_ = false;
    ObserverToken tabListVisibilityObserver_;
    ObserverToken repositoryInfoObserver_;
    std::function<void()> contentChanged_;
    // The tab while it is whole: the menu lock reaches it through this, since sheets still up end only
    // after the controller's own parts have gone.
    std::shared_ptr<TarnWindowController*> lockTarget_;
    std::shared_ptr<SheetMenuLock> sheetMenuLock_;
};
