#pragma once

// The controller of one repository tab's content (everything right of the sidebar). It owns the tab's
// model (RepositoryModelState: its commit store, the current RepositoryData snapshot and RepositoryStatus,
// and the parts still to be read again) and swaps in new snapshots on the main thread; the repository and
// its settings are held by RepositorySettingsUpdates and the views' handles by RepositoryContentViews,
// which the controller reads, the views hearing of them through the notification centre. The window
// side (job queue, error sheets, whether the tab is selected or visible) comes from the tab that shows it
// (TabWindow). The tab's features see the controller only as TabContext, or as TabViews where
// they work on its views, which it implements; this header is for the tab that makes it, its
// collaborators and the tests. Each concern of the tab is owned by a collaborator that the controller
// makes and delegates to:
//   RepositoryContentViews       the view tree and its wiring, the views' controllers, the observers
//   RevisionListSelection        the commit list's selection, across rebuilt lists too
//   RepositoryContentNavigation  commit list or local changes, the details pane's collapse, Find
//   RepositoryRefresh            the jobs that read the status and the data again
//   FileStatusRefresh            the jobs that update the status of a few files
//   RevisionHistoryLoader        the jobs that load more history (RevisionHistoryPaging)
//   RevisionTableKeys            keys and double click in the commit list
//   RepositorySettingsUpdates    the changes to the settings files
//   RepositoryChangeWatcher      the file-system watch and the refreshes of its reports
//   RepositoryFileDrop           files and folders dropped on the tab
//   RepositorySidebarActions     what the sidebar does to the tab (connected with the views)
//   RepositoryTabNames           the tab's names
// The virtual members are the tab's neighbours (the local-changes view, the details pane, the row
// actions) and the window side; each does little or nothing until the tab provides it. The tab's sidebar
// sees the controller as its SidebarHost. Main thread,
// except where said otherwise; always held by std::shared_ptr (background work holds it weakly).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Controllers/Repository/RepositoryContentNavigation.h"
#include "Controllers/Repository/RepositoryControllerState.h"
#include "Controllers/Repository/RepositoryNames.h"
#include "Controllers/Shared/TabViews.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Models/RevisionSearch.h"
#include "Models/RevisionSelectionRequest.h"
#include "Models/Subdomain.h"
#include "UI/Sidebar/SidebarHost.h"

class CollapseState;
class CommitController;
class Job;
class JobQueue;
class NotificationBarController;
class NotificationCenter;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class Reference;
class RepositoryRefresh;
class ResultError;
class Revision;
class RevisionDetailsController;
class RevisionStorage;
class SidebarController;
class RepositoryTabHost;
class TabWindow;
struct TabCommands;
class StashRevision;
class UserDefaults;
class WindowManagerInterface;

class RepositoryController : public TabViews,
                             public SidebarHost,
                             public std::enable_shared_from_this<RepositoryController>,
                             public FsMonitorObserver,
                             protected RepositoryModelState {
public:
    // The content of a tab whose sidebar is sidebar, before any repository is open (openRepository()).
    // Notifications go to center (the application's by default); settings are read from defaults; the
    // panes, menus and sheets start the commands of commands (the tab's; without one, a table of its own
    // with nothing in it).
    explicit RepositoryController(std::weak_ptr<SidebarController> sidebar = {},
                                  NotificationCenter* center = nullptr, UserDefaults* defaults = nullptr,
                                  std::shared_ptr<TabCommands> commands = nullptr);
    // A controller already on gitModule with commitStore, before its first refresh.
    RepositoryController(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<CommitStore> commitStore,
                         NotificationCenter* center = nullptr);
    ~RepositoryController() override;
    RepositoryController(const RepositoryController&) = delete;
    RepositoryController& operator=(const RepositoryController&) = delete;

    // Makes the tab show module: the commit store is shared with every other tab of the same common git
    // directory, the settings are read anew, the monitor follows the new repository. The model itself is
    // loaded by the first refresh, which the caller requests.
    void openRepository(std::shared_ptr<const GitModule> module);

    // Refresh and reload
    //
    // Asks for the parts in subdomain to be read again: the bits join invalidatedSubdomains, then one
    // refresh job reads everything pending. dataFirst reads the repository data before the status.
    void refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select,
                 bool dataFirst) override;
    // refresh() with the order the visible content wants: data first while the commit list shows.
    void refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select = std::nullopt) override;
    void invalidate(Subdomain subdomains) override { invalidatedSubdomains.insert(subdomains); }
    // SidebarHost: refresh() without a selection to make.
    void refresh(Subdomain subdomain, bool dataFirst) override {
        refresh(subdomain, std::nullopt, dataFirst);
    }
    // Stores the status, updates the dirty flag and posts "repositoryStatusUpdated".
    virtual void updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status);
    // The next status whose operation differs from the one shown now keeps the draft, and the editors
    // show it again once git's message has gone: the operation that ended was none of the message's (the
    // rebase of a lean-branching sync that went on).
    void keepCommitMessageThroughStateChange() { keepsCommitMessageThroughStateChange_ = true; }
    // Makes data the current snapshot: the commit list is extended in place when only the page grew,
    // rebuilt otherwise, the selection is restored, and "repositoryDataUpdated" is posted.
    virtual void reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                    const std::optional<RevisionContextSearch>& contextSearch,
                                    const std::optional<RevisionSelectionRequest>& select);
    void reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                            const std::optional<RevisionSelectionRequest>& select) {
        reloadRevisionList(std::move(data), std::nullopt, select);
    }
    void setWorkingDirectoryDirty(bool dirty) override;
    // The tab's dirty mark, shown unless "disableAutomaticStatusUpdate" is on.
    void updateTabDirtyIndicator();
    // The toolbar's pull and push badges from the snapshot's upstream counts of the active branch.
    void updatePullPushBadges();

    // Settings (RepositorySettingsUpdates)
    virtual void reloadSettingsIfChanged();
    std::shared_ptr<const RepositoryConfig>
    updateRepositoryConfig(const RepositoryConfigChange& modification) override;
    std::shared_ptr<const WorktreeConfig>
    updateWorktreeConfig(const WorktreeConfigChange& modification) override;
    void updateCollapseState(std::shared_ptr<const CollapseState> state) override;
    void toggleHideTags();
    void toggleHideStashes();
    void toggleShowFirstParent();
    // The View menu's shared toggle: while the local changes are shown alone they list or leave out the
    // ignored files; otherwise the commit list shows or leaves out the lost commits of the reflog.
    void toggleShowReflog();

    // The window side: the tab that shows the repository (set by it), its job queue, its error sheets, and
    // whether the tab is its window's selected tab; windowController() is the same tab as its commands
    // see it.
    void setWindow(TabWindow* window);
    RepositoryTabHost* windowController() const override;
    TabCommands& commands() const override { return *commands_; }
    std::shared_ptr<JobQueue> jobQueue() const override;
    void showErrorSheet(const ResultError& error,
                        std::optional<ErrorSuggestion> suggestion = std::nullopt) override;
    // When the repository's folder no longer exists: closes the tabs that show it and answers true.
    virtual bool closeTabsIfRepositoryMissing();
    bool isSelectedTab() const override;
    // Whether the local-changes view lists ignored files.
    virtual bool showIgnoredFiles() const;
    // Where the tab posts its notifications.
    NotificationCenter* notificationCenter() const override { return center_; }
    // The settings store the tab and its refreshes read (the application's by default).
    void setUserDefaults(UserDefaults* defaults);
    // That store, for the sheets the tab opens.
    UserDefaults& settingsDefaults() const override { return defaults(); }

    // TabContext and TabViews
    std::weak_ptr<TabContext> weakHandle() override { return weak_from_this(); }
    std::weak_ptr<TabViews> weakViewsHandle() override { return weak_from_this(); }
    TabViews& views() override { return *this; }
    RepositorySettings& repositorySettings() override { return settings(); }
    std::shared_ptr<const RepositoryStatus> repositoryStatus() const override { return repositoryStatus_; }
    std::shared_ptr<CommitStore> commitStore() const override { return commitStore_; }
    std::vector<SkippedReference> skippedReferences() const override;
    // The tab's content, made on first use; the tab's dialogs are parented to it.
    QWidget* view() const override;
    QWidget* dialogParent() const override { return view(); }
    SheetHost* windowSheetHost() const override;
    void resetCommitView() override;
    bool showInDetailsPane(std::shared_ptr<const RevisionDiffTarget> target) override;

    // The model
    const std::shared_ptr<const GitModule>& gitModule() const override { return settings_.gitModule; }
    RepositorySettings& settings();
    const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const override {
        return settings_.repositoryConfig;
    }
    const std::optional<FileTime>& repositoryConfigUpdateTime() const {
        return settings_.repositoryConfigUpdateTime;
    }
    const std::shared_ptr<const WorktreeConfig>& worktreeConfig() const override {
        return settings_.worktreeConfig;
    }
    const std::shared_ptr<const RepositoryData>& repositoryData() const override { return repositoryData_; }
    bool isWorkingDirectoryDirty() const { return isWorkingDirectoryDirty_; }
    // The tab's refresh jobs (RepositoryRefresh).
    RepositoryRefresh& repositoryRefresh() const;
    Subdomain invalidatedSubdomains;
    bool showReflogInRevisionList = false;
    // The submodules the checkout sheets offer to update: none unless "updateSubmodulesOnCheckout" is on
    // and both a snapshot and a status are loaded.
    std::vector<SubmoduleUpdateEntry> submodulesToUpdateOnCheckout() const override;
    // The handles of storage between the two indices packed in range (start in the low, end in the high
    // 32 bits, 23 bits of index each), after the first count positions.
    static std::vector<OidHandle> addedRevisionHandles(uint64_t range, uint64_t count,
                                                       const RevisionStorage& storage);
    // The message git prepared for the operation in progress (squash, merge, applied patch), else the
    // worktree's draft; empty when there is neither.
    QString preparedCommitMessage() const;

    // Names (RepositoryTabNames)
    //
    // The tab's name and, for a submodule or a linked worktree, its parent's name.
    QString repositoryName;
    std::optional<QString> parentRepositoryName;
    // The name the log lines use: "parent: name" for a submodule.
    QString tabName() const override;
    // The title of the tab's window: tabName(), or "Repository Manager" while no name is known.
    QString windowTitle() const;
    // Sets both names from repositoryList.
    void updateRepositoryNames(const std::vector<RepositoryListEntry>& repositoryList);
    // The same with the user's repository list (its aliases) and the repositories the application shows;
    // then the window is retitled.
    void updateRepositoryNames();
    // updateRepositoryNames(), then the navigation outline learns the names and the path.
    void updateRepositoryInfo();
    static std::optional<QString> parentRepositoryNameOf(const GitModule& module,
                                                         const std::vector<RepositoryListEntry>& list);
    static std::optional<QString> sameNamedWorktreePath(const GitModule& module);

    // File-system monitoring (RepositoryChangeWatcher)
    void startFsMonitor();
    void stopFsMonitor();
    void suspendFsMonitor();
    void resumeFsMonitor();
    bool isFsMonitorActive() const;
    static Subdomain subdomainForChanges(uint32_t changes, qsizetype pathCount);
    void gitDirectoryDidChange(uint32_t changes, const QStringList& paths) override;
    void tabDidBecomeSelected();
    Subdomain deferredSubdomains() const;
    QString monitoredPath() const override;

    // The tab's views (RepositoryContentViews), made with the tab's content view; null before it.
    //
    // The tab's sidebar; the tab owns it.
    std::weak_ptr<SidebarController> sidebar;
    std::shared_ptr<SidebarController> sidebarController() const { return sidebar.lock(); }
    void selectStaleLocalBranches() override;
    std::optional<SidebarRowItems> sidebarItemsAtRows(const QList<int>& rows) const override;
    const std::shared_ptr<RevisionsDataSource>& revisionsDataSource() const override {
        return revisionsDataSource_;
    }
    RevisionTableView* tableView() const override { return views_.tableView_; }
    ThemedSplitView* contentSplitView() const { return views_.contentSplitView_; }
    QWidget* commitDetailsContainer() const { return views_.commitDetailsContainer_; }
    QWidget* commitViewContainer() const { return views_.commitViewContainer_; }
    ThemedView* notificationBarContainer() const { return views_.notificationBarContainer_; }
    RevisionListStatusBar* revisionListStatusBar() const { return views_.revisionListStatusBar_; }
    ContextSearchBarView* contextSearchBarView() const { return views_.contextSearchBarView_; }
    RevisionDetailsController* revisionDetailsController() const {
        return views_.revisionDetailsController_.get();
    }
    TabLocalChanges* localChanges() const override;
    // The local-changes view, for the tab's own parts.
    CommitController* commitController() const { return commitController_.get(); }
    NotificationBarController* notificationBarController() const;

    // Selection in the commit list (RevisionListSelection)
    void selectRows(const std::vector<int64_t>& rows, bool makeFirstResponder);
    void selectRevisions(const std::vector<Revision>& revisions, const CommitStore& store,
                         bool makeFirstResponder);
    void selectRevisionHandles(const std::vector<OidHandle>& handles, bool fetchMissing,
                               bool makeFirstResponder);
    void selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                        bool makeFirstResponder) override;
    // Selects the commit, loading more history until it is listed.
    void selectRevision(const Sha& sha) override;
    void selectHead(bool makeFirstResponder) override;
    void selectRow(std::optional<int64_t> row, const Sha& sha, const std::optional<QString>& filePath,
                   bool makeFirstResponder);
    void selectNextSearchMatch(bool wrapAround);
    void selectPreviousSearchMatch();
    void showSelectedRevisionDetails();

    // The content shown (RepositoryContentNavigation)
    void showLocalChanges(bool focusMessage) override;
    void showRevisionList(bool selectHead) override;
    void showRevisionDetails();
    void setRevisionDetailsCollapsed(bool collapsed);
    bool isRevisionDetailsCollapsed() const override;
    bool isShowingLocalChanges() const override;
    static constexpr int revisionDetailsMinimumHeight =
        RepositoryContentNavigation::revisionDetailsMinimumHeight;
    static constexpr int revisionDetailsCollapsedHeight =
        RepositoryContentNavigation::revisionDetailsCollapsedHeight;
    void showFindPanel();

    // Loading more history (RevisionHistoryLoader)
    void fetchNextPage();
    void fetchUntilSearchMatch(int64_t fromRow);
    void cancelRevisionFetchJobs();
    const std::shared_ptr<Job>& activeFetchRevisionsUntilShaJob() const;
    const std::shared_ptr<Job>& activeFetchRevisionsNextPageJob() const;

    // Keys and double click in the commit list (RevisionTableKeys)
    bool handleRevisionTableKeyDown(const QKeyEvent& event);
    void handleRevisionTableDoubleClick(int row);

    // Files dropped on the tab's view (RepositoryFileDrop, the view's drop delegate)
    Qt::DropAction draggingEntered(QDragEnterEvent& event);
    Qt::DropAction draggingUpdated(QDragMoveEvent& event);
    bool prepareForDragOperation(QDropEvent& event);
    bool performDragOperation(QDropEvent& event);

protected:
    // The neighbours the navigation reaches: the local-changes view, the details pane, the commands of
    // the commit list. Each does nothing until the tab provides it.
    //
    // The local-changes view, made on first use with the prepared commit message; null when there is none.
    virtual QWidget* localChangesView();
    // Moves the focus into the local-changes view: its commit message, or else its file lists.
    virtual void focusLocalChanges(bool commitMessage);
    // Keeps the local-changes view's message as the worktree's draft.
    virtual void saveCommitMessageDraft();
    // The details pane shows the commit, no row being selected.
    virtual void showCommitInRevisionDetails(const Sha& sha);
    // The details pane selects the file in its changes list.
    virtual void selectFileInRevisionDetails(const QString& path);
    // The details pane shows its current target again, expanded, in its active tab.
    virtual void updateRevisionDetails();
    virtual void copyRevisionSha(const std::vector<Revision>& revisions);
    virtual void copyRevisionInfo(const std::vector<Revision>& revisions);
    // Opens the apply-stash sheet for the stash, when the snapshot lists it.
    virtual void applyStash(const StashRevision& stash);
    // A local branch goes to the checkout command, a remote one to the track command (TabCommandHooks);
    // other references do nothing.
    virtual void checkoutBranch(const Reference& branch);
    // The checkout sheet of a detached checkout of the commit.
    virtual void checkoutRevision(const Revision& revision);
    // The commit list's row actions: removing the selected stashes, collapsing and expanding a merge,
    // the diff pop-up of the selection, the selection in a window of its own.
    virtual void deleteRevisionRows(const std::vector<int64_t>& rows);
    virtual void collapseRevisionRow(int64_t row);
    virtual void expandRevisionRow(int64_t row);
    virtual void toggleRevisionPopup(const std::vector<int64_t>& rows);
    virtual void openRevisionsInWindow(const std::vector<int64_t>& rows);
    // The store "revisionDetailsPaneCollapsed" is kept in.
    virtual UserDefaults& userDefaults() const;
    // Hooks for the tab's views, after the new value is in place and before observers hear of it.
    virtual void repositoryStatusDidChange() {}
    virtual void repositoryDataDidChange(const std::optional<RevisionSelectionRequest>&) {}
    virtual void workingDirectoryDirtyDidChange() {}
    // Whether the tab's window is on screen; only a visible tab is watched.
    virtual bool isWindowVisible() const;
    // The monitor the tab registers with; null when the library could not start one.
    virtual FsMonitor* fsMonitor() const { return FsMonitor::shared(); }
    // Recomputes the status of a few changed working-tree files.
    virtual void refreshFileStatus(const QStringList& paths);

    // For a tab that lays out only a commit list above the details' place and the local changes' place
    // itself, in place of its content view (RepositoryContentViews::adopt).
    void adoptContentViews(RevisionTableView& table, ThemedSplitView& split, QWidget& details,
                           QWidget& localChanges);

    // The selected rows, ascending.
    std::vector<int64_t> selectedRevisionRows() const;
    // Scrolls the first of rows into view and selects exactly rows.
    void selectTableRows(const std::vector<int64_t>& rows);

private:
    struct Collaborators;

    UserDefaults& defaults() const;
    WindowManagerInterface* windowManager() const;

    bool isWorkingDirectoryDirty_ = false;
    bool keepsCommitMessageThroughStateChange_ = false;
    NotificationCenter* center_;
    UserDefaults* defaults_ = nullptr;
    std::shared_ptr<TabCommands> commands_;
    // The tab takes itself back before it goes away.
    TabWindow* window_ = nullptr;
    // The local-changes view, made on first use; it goes after the collaborators.
    std::unique_ptr<CommitController> commitController_;
    // The collaborators listed at the top, made with the controller.
    std::unique_ptr<Collaborators> parts_;
    // What two of them hold and the controller reads: the repository and its settings
    // (RepositorySettingsUpdates), the views' handles (RepositoryContentViews).
    const RepositorySettings& settings_;
    const RepositoryViewHandles& views_;
};
