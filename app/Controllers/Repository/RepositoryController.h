#pragma once

// The owner of one repository tab's model: the repository, its settings, its commit store, the current
// RepositoryData snapshot and RepositoryStatus, and the set of parts still to be read again. The tab
// swaps new snapshots in on the main thread and tells its views through the notification centre. What
// depends on the tab's window (its job queue, error sheets, whether it is selected) and on its views is
// left to the tab that derives from this class. Main thread, except where said otherwise; always held by
// std::shared_ptr (background work holds it weakly).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include "Controllers/Repository/RepositoryNames.h"
#include "Controllers/Repository/RevisionSelectionRequest.h"
#include "Controls/ThemedSplitView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Models/ResultError.h"
#include "Models/Subdomain.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/Search/ContextSearchBarView.h"

class Job;
class JobQueue;
class QKeyEvent;
class Reference;
class Revision;
class StashRevision;
class UserDefaults;
class NotificationCenter;
class RefreshRepositoryCommand;
class RevisionsDataSource;
class SidebarController;

class RepositoryController : public std::enable_shared_from_this<RepositoryController>,
                             public FsMonitorObserver {
public:
    // Notifications go to center (the application's by default).
    RepositoryController(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<CommitStore> commitStore,
                         NotificationCenter* center = nullptr);
    virtual ~RepositoryController();
    RepositoryController(const RepositoryController&) = delete;
    RepositoryController& operator=(const RepositoryController&) = delete;

    // Asks for the parts in subdomain to be read again: the bits join invalidatedSubdomains, then one
    // refresh job reads everything pending. dataFirst reads the repository data before the status.
    void refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select, bool dataFirst);

    // Reads either settings file again when its modification time changed.
    virtual void reloadSettingsIfChanged();
    // Stores the status, updates the dirty flag and posts "repositoryStatusUpdated".
    virtual void updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status);
    // Makes data the current snapshot and posts "repositoryDataUpdated".
    virtual void reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                    const std::optional<RevisionSelectionRequest>& select);
    virtual void setWorkingDirectoryDirty(bool dirty);

    // The window side, implemented by the tab.
    //
    // The job queue of the tab's main window; null while the tab is in none.
    virtual std::shared_ptr<JobQueue> jobQueue() const = 0;
    // Shows error as a sheet of the tab's window, when it has one.
    virtual void showErrorSheet(const ResultError& error) = 0;
    // When the repository's folder no longer exists: closes the tabs that show it and answers true.
    virtual bool closeTabsIfRepositoryMissing() = 0;
    // The tab is the selected tab of its window.
    bool isSelectedTab() const override = 0;
    // Whether the local-changes view lists ignored files.
    virtual bool showIgnoredFiles() const { return false; }

    const std::shared_ptr<const GitModule>& gitModule() const { return settings_.gitModule; }
    RepositorySettings& settings() { return settings_; }
    const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const {
        return settings_.repositoryConfig;
    }
    const std::shared_ptr<const WorktreeConfig>& worktreeConfig() const { return settings_.worktreeConfig; }
    const std::shared_ptr<CommitStore>& commitStore() const { return commitStore_; }
    const std::shared_ptr<const RepositoryData>& repositoryData() const { return repositoryData_; }
    const std::shared_ptr<const RepositoryStatus>& repositoryStatus() const { return repositoryStatus_; }
    bool isWorkingDirectoryDirty() const { return isWorkingDirectoryDirty_; }
    const std::shared_ptr<RefreshRepositoryCommand>& refreshRepositoryCommand() const {
        return refreshRepositoryCommand_;
    }

    Subdomain invalidatedSubdomains;
    bool showReflogInRevisionList = false;
    // The tab's name and, for a submodule, its parent's name.
    QString repositoryName;
    std::optional<QString> parentRepositoryName;

    // The name the log lines use: "parent: name" for a submodule.
    QString tabName() const;
    // Sets repositoryName and, for a submodule or a linked worktree, parentRepositoryName (the parent's
    // alias in repositoryList or its folder name; for a worktree the main repository's). Two repositories
    // of the list, or two worktrees of the repository, with the same folder name are told apart by the
    // first differing folder of their paths.
    void updateRepositoryNames(const std::vector<RepositoryListEntry>& repositoryList);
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

    // The tab's views, made with the tab's content view; null before and after it.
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
    RevisionListStatusBar* revisionListStatusBar() const { return revisionListStatusBar_; }
    ContextSearchBarView* contextSearchBarView() const { return contextSearchBarView_; }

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
    void showLocalChanges(bool focusMessage);
    // Shows the commit list; when it shows already, with selectHead true it selects the HEAD commit.
    void showRevisionList(bool selectHead);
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

protected:
    // The neighbours the navigation reaches: the local-changes view, the details pane, the commands of
    // the commit list. Each does nothing until the tab provides it.
    //
    // The local-changes view, made on first use with the prepared commit message; null when there is none.
    virtual QWidget* localChangesView() { return nullptr; }
    // Moves the focus into the local-changes view: its commit message, or else its file lists.
    virtual void focusLocalChanges(bool commitMessage);
    // Keeps the local-changes view's message as the worktree's draft.
    virtual void saveCommitMessageDraft() {}
    // The details pane shows the commit, no row being selected.
    virtual void showCommitInRevisionDetails(const Sha&) {}
    // The details pane selects the file in its changes list.
    virtual void selectFileInRevisionDetails(const QString&) {}
    // The details pane shows its current target again, expanded, in its active tab.
    virtual void updateRevisionDetails() {}
    virtual void copyRevisionSha(const std::vector<Revision>& revisions);
    virtual void copyRevisionInfo(const std::vector<Revision>& revisions);
    virtual void applyStash(const StashRevision&) {}
    virtual void checkoutBranch(const Reference&) {}
    virtual void checkoutRevision(const Revision&) {}
    // The commit list's row actions: removing the selected stashes, collapsing and expanding a merge,
    // the diff pop-up of the selection, the selection in a window of its own.
    virtual void deleteRevisionRows(const std::vector<int64_t>&) {}
    virtual void collapseRevisionRow(int64_t) {}
    virtual void expandRevisionRow(int64_t) {}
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
    QPointer<RevisionListStatusBar> revisionListStatusBar_;
    QPointer<ContextSearchBarView> contextSearchBarView_;
    // The jobs that load more history: until given commits are loaded, and the next page or until the
    // next search match.
    std::shared_ptr<Job> activeFetchRevisionsUntilShaJob_;
    std::shared_ptr<Job> activeFetchRevisionsNextPageJob_;

    // Commits the new commit page must reach beyond the selection: the last visible and the last selected
    // row of the commit list, each when there is one.
    virtual std::optional<OidHandle> lastVisibleRowHandle() const { return std::nullopt; }
    virtual std::optional<OidHandle> lastSelectedRowHandle() const { return std::nullopt; }
    // Stops loading further commit pages before a refresh replaces the page.
    virtual void cancelCommitPageLoads() { cancelRevisionFetchJobs(); }
    // Hooks for the tab's views, after the new value is in place and before observers hear of it.
    virtual void repositoryStatusDidChange() {}
    virtual void repositoryDataDidChange(const std::optional<RevisionSelectionRequest>&) {}
    virtual void workingDirectoryDirtyDidChange() {}
    // Whether the tab's window is on screen; only a visible tab is watched.
    virtual bool isWindowVisible() const { return true; }
    // The monitor the tab registers with; null when the library could not start one.
    virtual FsMonitor* fsMonitor() const { return FsMonitor::shared(); }
    // Recomputes the status of a few changed working-tree files.
    virtual void refreshFileStatus(const QStringList& paths);

private:
    RepositorySettings settings_;
    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    std::shared_ptr<const RepositoryStatus> repositoryStatus_;
    bool isWorkingDirectoryDirty_ = false;
    std::shared_ptr<RefreshRepositoryCommand> refreshRepositoryCommand_;
    NotificationCenter* center_;
    bool isFsMonitorActive_ = false;
    // The monitor the watch was registered with, so that the unwatch reaches the same one.
    FsMonitor* watchedMonitor_ = nullptr;
    Subdomain deferredSubdomains_;
    // Serial: one thread, tasks in the order queued.
    QThreadPool fsMonitorQueue_;
};
