#pragma once

// The controller of one repository tab's content (everything right of the sidebar): it owns the tab's
// model (the repository, its settings, its commit store, the current RepositoryData snapshot and
// RepositoryStatus, and the set of parts still to be read again), the commit list with its status bar and
// search bar, the commit-details pane, the local-changes view and the notification bar. New snapshots are
// swapped in on the main thread and the views hear of them through the notification centre. The window
// side (job queue, error sheets, whether the tab is selected or visible) comes from the
// TarnWindowController that shows the tab. Main thread, except where said otherwise; always held by
// std::shared_ptr (background work holds it weakly).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QItemSelectionModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/Repository/RepositoryNames.h"
#include "Controllers/Repository/RevisionSelectionRequest.h"
#include "Controls/DragOperationHostView.h"
#include "Controls/ThemedSplitView.h"
#include "Controls/ThemedView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/RepositorySettings.h"
#include "Models/CollapseState.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Models/ResultError.h"
#include "Models/RevisionSearch.h"
#include "Models/RevisionStorage.h"
#include "Models/Subdomain.h"
#include "Platform/NotificationCenter.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/Search/ContextSearchBarView.h"

class CommitController;
class Job;
class JobQueue;
class NotificationBarController;
class QKeyEvent;
class Reference;
class Revision;
class StashRevision;
class NotificationCenter;
class RefreshRepositoryCommand;
class RevisionDetailsController;
class RevisionTableController;
class SearchHost;
class RevisionsDataSource;
class SidebarController;
class TarnWindowController;
class UserDefaults;

// One submodule for the checkout sheets: whether to update it after a checkout.
struct SubmoduleUpdateEntry {
    QString path;
    bool isActive = false;
    bool hasChanges = false;

    friend bool operator==(const SubmoduleUpdateEntry&, const SubmoduleUpdateEntry&) = default;
};

class RepositoryController : public RepositoryControllerInterface,
                             public std::enable_shared_from_this<RepositoryController>,
                             public FsMonitorObserver,
                             public DragOperationHostViewDelegate {
public:
    // The content of a tab whose sidebar is sidebar, before any repository is open (openRepository()).
    // Notifications go to center (the application's by default); settings are read from defaults.
    explicit RepositoryController(std::weak_ptr<SidebarController> sidebar = {},
                                  NotificationCenter* center = nullptr, UserDefaults* defaults = nullptr);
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

    // Asks for the parts in subdomain to be read again: the bits join invalidatedSubdomains, then one
    // refresh job reads everything pending. dataFirst reads the repository data before the status.
    void refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select, bool dataFirst) override;
    // refresh() with the order the visible content wants: data first while the commit list shows.
    void refresh(Subdomain subdomain);

    // Reads either settings file again when its modification time changed.
    virtual void reloadSettingsIfChanged();
    // Stores the status, updates the dirty flag and posts "repositoryStatusUpdated".
    virtual void updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status);
    // Makes data the current snapshot: the commit list is extended in place when only the page grew,
    // rebuilt otherwise, the selection is restored, and "repositoryDataUpdated" is posted.
    virtual void reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                    const std::optional<RevisionContextSearch>& contextSearch,
                                    const std::optional<RevisionSelectionRequest>& select);
    void reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                            const std::optional<RevisionSelectionRequest>& select) {
        reloadRevisionList(std::move(data), std::nullopt, select);
    }
    virtual void setWorkingDirectoryDirty(bool dirty);

    // Settings updates: each reads the file afresh, applies modification, writes the result when it
    // changed and the file may be written, and keeps it. None without a repository.
    std::shared_ptr<const RepositoryConfig>
    updateRepositoryConfig(const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& modification);
    std::shared_ptr<const WorktreeConfig>
    updateWorktreeConfig(const std::function<WorktreeConfig::Fields(WorktreeConfig::Fields)>& modification);
    // Stores the commit list's collapse state in the worktree settings and rebuilds the list with it.
    void updateCollapseState(std::shared_ptr<const CollapseState> state);
    // Flip the worktree's hide-tags and hide-stashes settings, then read everything again.
    void toggleHideTags();
    void toggleHideStashes();
    // Flips the snapshot's first-parent (collapse-all) mode.
    void toggleShowFirstParent();

    // The window side: the TarnWindowController that shows the tab (set by it), its job queue, its error
    // sheets, and whether the tab is its window's selected tab.
    void setWindowController(TarnWindowController* windowController);
    TarnWindowController* windowController() const;
    // The job queue of the tab's window; null while the tab is in none.
    virtual std::shared_ptr<JobQueue> jobQueue() const;
    // Shows error as a sheet of the tab's window, when it has one.
    virtual void showErrorSheet(const ResultError& error);
    // When the repository's folder no longer exists: closes the tabs that show it and answers true.
    virtual bool closeTabsIfRepositoryMissing();
    bool isSelectedTab() const override;
    // Whether the local-changes view lists ignored files.
    virtual bool showIgnoredFiles() const { return false; }
    // The settings store the tab and its refreshes read (the application's by default).
    void setUserDefaults(UserDefaults* defaults);

    // RepositoryControllerInterface
    RepositorySettings& repositorySettings() override { return settings_; }
    std::shared_ptr<const RepositoryStatus> repositoryStatus() const override { return repositoryStatus_; }
    std::shared_ptr<CommitStore> commitStore() const override { return commitStore_; }
    // The tab's content, made on first use.
    QWidget* view() const override;
    SheetHost* windowSheetHost() const override;
    void resetCommitView() override;

    const std::shared_ptr<const GitModule>& gitModule() const { return settings_.gitModule; }
    RepositorySettings& settings() { return settings_; }
    const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const {
        return settings_.repositoryConfig;
    }
    const std::optional<FileTime>& repositoryConfigUpdateTime() const {
        return settings_.repositoryConfigUpdateTime;
    }
    const std::shared_ptr<const WorktreeConfig>& worktreeConfig() const { return settings_.worktreeConfig; }
    const std::shared_ptr<const RepositoryData>& repositoryData() const { return repositoryData_; }
    bool isWorkingDirectoryDirty() const { return isWorkingDirectoryDirty_; }
    const std::shared_ptr<RefreshRepositoryCommand>& refreshRepositoryCommand() const {
        return refreshRepositoryCommand_;
    }

    Subdomain invalidatedSubdomains;
    bool showReflogInRevisionList = false;
    // The tab's name and, for a submodule or a linked worktree, its parent's name.
    QString repositoryName;
    std::optional<QString> parentRepositoryName;

    // The name the log lines use: "parent: name" for a submodule.
    QString tabName() const;
    // Sets repositoryName and, for a submodule or a linked worktree, parentRepositoryName (the parent's
    // alias in repositoryList or its folder name; for a worktree the main repository's). Two repositories
    // of the list, or two worktrees of the repository, with the same folder name are told apart by the
    // first differing folder of their paths.
    void updateRepositoryNames(const std::vector<RepositoryListEntry>& repositoryList);
    // The same with the repositories the application shows and their aliases; then the window is
    // retitled.
    void updateRepositoryNames();
    // updateRepositoryNames(), then the navigation outline learns the names and the path.
    void updateRepositoryInfo();
    // The name of the repository that module belongs to: for a submodule the parent's alias in
    // repositoryList or its folder name, for a linked worktree the main repository's; none otherwise.
    static std::optional<QString>
    parentRepositoryNameOf(const GitModule& module, const std::vector<RepositoryListEntry>& repositoryList);
    // The folder of another linked worktree of module's repository with the same folder name; none when
    // there is no such worktree.
    static std::optional<QString> sameNamedWorktreePath(const GitModule& module);
    // Whether the operation in progress changed its kind (the values of the kinds are not compared); false
    // when either status is missing.
    static bool repositoryStateKindChanged(const RepositoryStatus* old, const RepositoryStatus* fresh);
    // The title of the tab's window: tabName(), or "Repository Manager" while no name is known.
    QString windowTitle() const;

    // The submodules the checkout sheets offer to update: none unless "updateSubmodulesOnCheckout" is on
    // and both a snapshot and a status are loaded.
    std::vector<SubmoduleUpdateEntry> submodulesToUpdateOnCheckout() const;
    static const std::vector<SubmoduleUpdateEntry>& emptySubmoduleUpdateList();
    // The handles of storage between the two indices packed in range (start in the low, end in the high
    // 32 bits, 23 bits of index each), after the first count positions.
    static std::vector<OidHandle> addedRevisionHandles(uint64_t range, uint64_t count,
                                                       const RevisionStorage& storage);
    // The message git prepared for the operation in progress (squash, merge, applied patch); empty when
    // there is none.
    QString preparedCommitMessage() const;
    // The Find command: the local changes' filter while they show, else the commit list's search bar.
    void showFindPanel();
    // The selected rows to the details pane: one commit, a range of two, or several.
    void showSelectedRevisionDetails();
    // The toolbar's pull and push badges from the snapshot's upstream counts of the active branch.
    void updatePullPushBadges();

    // File-system monitoring. The tab is watched while its window is visible: start and resume register
    // the repository with the shared monitor, stop and suspend unregister it. Watch calls run in the
    // order issued on a serial queue of their own; the main thread does not wait for them.
    void startFsMonitor();
    void stopFsMonitor();
    void suspendFsMonitor();
    // Resumes watching after the window became visible again; the changes made while the tab was not
    // watched were never reported, so everything is read again.
    void resumeFsMonitor();
    bool isFsMonitorActive() const { return isFsMonitorActive_; }
    // The parts of the model a report of the monitor invalidates (changes are its BT_FS_CHANGE_
    // bits); a few changed working-tree files invalidate nothing, their status is
    // recomputed one by one instead.
    static constexpr qsizetype maxPathsForFileStatusRefresh = 1000;
    static Subdomain subdomainForChanges(uint32_t changes, qsizetype pathCount);
    // A report of the monitor: the selected tab refreshes at once, any other tab keeps what it has to
    // read and reads it when it is selected again (tabDidBecomeSelected).
    void gitDirectoryDidChange(uint32_t changes, const QStringList& paths) override;
    // The tab became the selected tab of its window: runs the refresh that reports deferred.
    void tabDidBecomeSelected();
    // The parts held back by reports that arrived while the tab was not selected.
    Subdomain deferredSubdomains() const { return deferredSubdomains_; }
    QString monitoredPath() const override;
    // The tab's dirty mark, shown unless "disableAutomaticStatusUpdate" is on.
    void updateTabDirtyIndicator();

    // The tab's views, made with the tab's content view; null before it.
    //
    // The tab's sidebar; the tab owns it.
    std::weak_ptr<SidebarController> sidebar;
    const std::shared_ptr<RevisionsDataSource>& revisionsDataSource() const { return revisionsDataSource_; }
    RevisionTableView* tableView() const { return tableView_; }
    // The commit list above, the commit details below.
    ThemedSplitView* contentSplitView() const { return contentSplitView_; }
    QWidget* commitDetailsContainer() const { return commitDetailsContainer_; }
    // Holds the local-changes view; hidden while the commit list shows.
    QWidget* commitViewContainer() const { return commitViewContainer_; }
    ThemedView* notificationBarContainer() const { return notificationBarContainer_; }
    RevisionListStatusBar* revisionListStatusBar() const { return revisionListStatusBar_; }
    ContextSearchBarView* contextSearchBarView() const { return contextSearchBarView_; }
    RevisionDetailsController* revisionDetailsController() const { return revisionDetailsController_.get(); }
    CommitController* commitController() const { return commitController_.get(); }
    NotificationBarController* notificationBarController() const { return notificationBarController_.get(); }

    // Selection and navigation in the commit list
    //
    // Every selection skips commits that the list does not show (not loaded, filtered out, collapsed); only
    // selectRevisionHandles loads more history, and only when asked to.
    //
    // Shows the commit list, scrolls the first of rows into view and selects exactly rows; with
    // makeFirstResponder the list takes the keyboard focus. No rows: nothing happens.
    void selectRows(const std::vector<int64_t>& rows, bool makeFirstResponder);
    // Selects the first row of each revision's commit. Revisions of another commit store are found by id.
    void selectRevisions(const std::vector<Revision>& revisions, const CommitStore& store,
                         bool makeFirstResponder);
    // Selects every row of the commits. With fetchMissing, commits beyond the loaded history are loaded
    // first ("fetch until shas"), then selected. Cancels the history loading that runs.
    void selectRevisionHandles(const std::vector<OidHandle>& handles, bool fetchMissing,
                               bool makeFirstResponder);
    // Selects the commit's first row; a commit without a row is shown in the details pane alone. filePath
    // is selected in the details pane's changes.
    void selectRevision(const Sha& sha, const std::optional<QString>& filePath, bool makeFirstResponder);
    // Selects the commit, loading more history until it is listed.
    void selectRevision(const Sha& sha) override;
    void selectHead(bool makeFirstResponder);
    void selectRow(std::optional<int64_t> row, const Sha& sha, const std::optional<QString>& filePath,
                   bool makeFirstResponder);
    // The next row below the selection whose commit matches the in-list search, loading more history when
    // the loaded part has none.
    void selectNextSearchMatch(bool wrapAround);
    // The nearest match above the selection; never loads history.
    void selectPreviousSearchMatch();
    // Shows the local changes in place of the commit list; the second call in a row, or focusMessage,
    // puts the focus in the commit message.
    void showLocalChanges(bool focusMessage) override;
    // Shows the commit list; when it shows already, with selectHead true it selects the HEAD commit.
    void showRevisionList(bool selectHead) override;
    // Shows the commit list with the details pane expanded.
    void showRevisionDetails();
    // A collapsed details pane is a strip of revisionDetailsCollapsedHeight; stored in the user default
    // "revisionDetailsPaneCollapsed".
    void setRevisionDetailsCollapsed(bool collapsed);
    bool isRevisionDetailsCollapsed() const { return revisionDetailsCollapsed_; }
    bool isShowingLocalChanges() const;
    static constexpr int revisionDetailsMinimumHeight = 200;
    static constexpr int revisionDetailsCollapsedHeight = 30;

    // Loading more history: "fetch next page" when the list is read near its end, "fetch until search
    // match" when the search found nothing below a row. At most one of the two runs.
    void fetchNextPage();
    void fetchUntilSearchMatch(int64_t fromRow);
    // Cancels both history-loading jobs and forgets them.
    void cancelRevisionFetchJobs();
    const std::shared_ptr<Job>& activeFetchRevisionsUntilShaJob() const {
        return activeFetchRevisionsUntilShaJob_;
    }
    const std::shared_ptr<Job>& activeFetchRevisionsNextPageJob() const {
        return activeFetchRevisionsNextPageJob_;
    }

    // Keys and double click in the commit list
    //
    // Ctrl-C copies the selected commits' ids (with Alt their short ids and messages); Delete, Left,
    // Right, Space and Return run the row actions. False for every other key, which the table handles.
    bool handleRevisionTableKeyDown(const QKeyEvent& event);
    // A stash row applies the stash, a commit row checks out its first branch, else the commit itself.
    void handleRevisionTableDoubleClick(int row);

    // Connects the tab's sidebar: its selection, navigation and buttons act on this tab.
    void connectSidebar();

    // Files dropped on the tab's view from outside: copy is offered while the drag carries file paths.
    // Of the paths only the first counts: a "*.patch" file is applied to the working tree (true), a
    // folder opens as a repository in a tab (true once a tab shows it; the error is shown when it
    // cannot be opened), anything else is refused.
    Qt::DropAction draggingEntered(QDragEnterEvent& event) override;
    Qt::DropAction draggingUpdated(QDragMoveEvent& event) override;
    bool prepareForDragOperation(QDropEvent& event) override;
    bool performDragOperation(QDropEvent& event) override;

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
    virtual void applyStash(const StashRevision&) {}
    virtual void checkoutBranch(const Reference&) {}
    virtual void checkoutRevision(const Revision&) {}
    // The commit list's row actions: removing the selected stashes, collapsing and expanding a merge,
    // the diff pop-up of the selection, the selection in a window of its own.
    virtual void deleteRevisionRows(const std::vector<int64_t>&) {}
    virtual void collapseRevisionRow(int64_t row);
    virtual void expandRevisionRow(int64_t row);
    virtual void toggleRevisionPopup(const std::vector<int64_t>&) {}
    virtual void openRevisionsInWindow(const std::vector<int64_t>&) {}
    // The store "revisionDetailsPaneCollapsed" is kept in.
    virtual UserDefaults& userDefaults() const;
    // Loads the commits missing from the history, then selects their rows after rowsFound.
    void fetchRevisionsUntilShas(std::unordered_set<OidHandle> missing, std::vector<int64_t> rowsFound,
                                 bool makeFirstResponder);
    // The selected rows, ascending.
    std::vector<int64_t> selectedRevisionRows() const;
    // Scrolls the first of rows into view and selects exactly rows.
    void selectTableRows(const std::vector<int64_t>& rows);

private:
    bool revisionDetailsCollapsed_ = false;

protected:
    std::shared_ptr<RevisionsDataSource> revisionsDataSource_;
    QPointer<RevisionTableView> tableView_;
    QPointer<ThemedSplitView> contentSplitView_;
    QPointer<QWidget> commitDetailsContainer_;
    QPointer<QWidget> commitViewContainer_;
    QPointer<ThemedView> notificationBarContainer_;
    QPointer<RevisionListStatusBar> revisionListStatusBar_;
    QPointer<ContextSearchBarView> contextSearchBarView_;
    std::unique_ptr<RevisionDetailsController> revisionDetailsController_;
    std::unique_ptr<CommitController> commitController_;
    // The jobs that load more history: until given commits are loaded, and the next page or until the
    // next search match.
    std::shared_ptr<Job> activeFetchRevisionsUntilShaJob_;
    std::shared_ptr<Job> activeFetchRevisionsNextPageJob_;

    // The commit of the last row in the commit list's visible part; none when no row shows.
    virtual std::optional<OidHandle> lastVisibleRowHandle() const;
    // The commit of the selected row with the highest index; none without a selection.
    virtual std::optional<OidHandle> lastSelectedRowHandle() const;
    // Stops loading further commit pages before a refresh replaces the page.
    virtual void cancelCommitPageLoads() { cancelRevisionFetchJobs(); }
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

private:
    void loadView() const;
    void setupViews();
    void viewDidLoad();
    void observeNotifications();
    // Whether the commit list is the content shown (the local-changes view is hidden).
    bool isRevisionListShown() const;
    // The rows of the commit list that select should select in the list just rebuilt.
    std::vector<int64_t> rowsToSelect(const RevisionSelectionRequest& select) const;
    // Selects rows in the table (replacing its selection), scrolling the first into view when asked.
    void selectTableRows(const std::vector<int64_t>& rows, bool scroll);
    std::vector<int64_t> selectedTableRows() const;
    // Shows the details of every selection change of the table's current selection model.
    void followTableSelection();
    UserDefaults& defaults() const;

    RepositorySettings settings_;
    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    std::shared_ptr<const RepositoryStatus> repositoryStatus_;
    bool isWorkingDirectoryDirty_ = false;
    std::shared_ptr<RefreshRepositoryCommand> refreshRepositoryCommand_;
    NotificationCenter* center_;
    UserDefaults* defaults_ = nullptr;
    QPointer<TarnWindowController> windowController_;
    mutable QPointer<DragOperationHostView> view_;
    QPointer<QItemSelectionModel> followedSelectionModel_;
    std::unique_ptr<NotificationBarController> notificationBarController_;
    // The commit table's model, delegate, drags and row actions.
    std::shared_ptr<RevisionTableController> revisionTableController_;
    // What the in-list search bar reaches of the tab.
    std::shared_ptr<SearchHost> searchHost_;
    std::vector<ObserverToken> observers_;
    bool isFsMonitorActive_ = false;
    // The monitor the watch was registered with, so that the unwatch reaches the same one.
    FsMonitor* watchedMonitor_ = nullptr;
    Subdomain deferredSubdomains_;
    // Serial: one thread, tasks in the order queued.
    QThreadPool fsMonitorQueue_;
};
