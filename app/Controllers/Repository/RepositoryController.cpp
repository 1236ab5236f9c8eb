/*
 * Runs one repository tab: holds the current snapshots of its commit store, data and status, and
 * passes most work to collaborators that call back into the controller through hooks. A refresh()
 * records what is out of date and hands the reading to RepositoryRefresh, whose results come back
 * through updateRepositoryStatus() and reloadRevisionList(); these swap in the new snapshot,
 * update the list, sidebar and window, and then post a notification. The view tree and the local
 * changes controller are made on first use. Hooks given to views hold the controller weakly, those
 * given to collaborators hold it by plain reference. The controller has to be owned by a
 * shared_ptr before view() or localChangesView() is called.
 */
#include "Controllers/Repository/RepositoryController.h"

#include <algorithm>

#include <QFile>
#include <QStringList>

#include "Controllers/Commit/CommitController.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/Repository/RepositoryChangeWatcher.h"
#include "Controllers/Repository/RepositoryContentViews.h"
#include "Controllers/Repository/RepositoryFileDrop.h"
#include "Controllers/Repository/RepositoryRefresh.h"
#include "Controllers/Repository/RepositorySettingsUpdates.h"
#include "Controllers/Repository/RepositoryTabNames.h"
#include "Controllers/Repository/RevisionHistoryLoader.h"
#include "Controllers/Repository/RevisionListSelection.h"
#include "Controllers/Repository/RevisionTableKeys.h"
#include "Controllers/Repository/TabWindow.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionGraphTooltipController.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controllers/Shared/FileStatusRefresh.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/Repository/RepositoryPresence.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/Job.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "Models/RevisionClipboardText.h"
#include "Models/RevisionDiffTarget.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Pasteboard.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/RepositoryManager.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/GraphTooltipContent.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"
#include "UI/Sidebar/SidebarSelection.h"

namespace {

// Whether the operation in progress changed its kind (the values of the kinds are not compared); false
// when either status is missing.
bool repositoryStateKindChanged(const RepositoryStatus* old, const RepositoryStatus* fresh) {
    if (!old || !fresh)
        return false;
    return old->repositoryState().kind() != fresh->repositoryState().kind();
}

// One shared list, built on the first call. submodulesToUpdateOnCheckout() returns by value, so
// its callers get a copy and cannot alter this one.
const std::vector<SubmoduleUpdateEntry>& emptySubmoduleUpdateList() {
    static const std::vector<SubmoduleUpdateEntry> empty;
    return empty;
}

} // namespace

// The collaborators reach the tab through hooks into the controller, which owns them and outlives them.
// Each reads the groups of the tab's state it needs through const references: the model (the controller,
// c), the settings (held by settingsUpdates) and the views' handles (held by contentViews); the two that
// hold a group are made first.
struct RepositoryController::Collaborators {
    // Runs inside the controller's own initializer list, before settings_ and views_ are bound and
    // before lifetime_ is set. The lambdas therefore just capture the controller by reference; a
    // collaborator must not call its hooks from its constructor, as they would reach members that
    // do not exist yet.
    explicit Collaborators(RepositoryController& c)
        : settingsUpdates(c, {
                                 .refreshAll = [&c] { c.refresh(Subdomain::all); },
                                 .reloadRevisionList =
                                     [&c](std::shared_ptr<const RepositoryData> data) {
                                         // The two empty values stand for no running list search
                                         // and no requested selection, so reloadRevisionList()
                                         // remembers what is selected now and restores that.
                                         c.reloadRevisionList(std::move(data), std::nullopt, std::nullopt);
                                     },
                             })
        , contentViews(c, settingsUpdates.settings(), *c.center_, c.sidebar, contentViewsHooks(c))
        , selection(
              c, settingsUpdates.settings(), contentViews.views(),
              {
                  .showRevisionList = [&c] { c.showRevisionList(false); },
                  .showCommitInRevisionDetails = [&c](const Sha& sha) { c.showCommitInRevisionDetails(sha); },
                  .selectFileInRevisionDetails =
                      [&c](const QString& path) { c.selectFileInRevisionDetails(path); },
                  .cancelHistoryLoads = [this] { historyLoader.cancel(); },
                  .loadUntilCommits =
                      [this](std::unordered_set<OidHandle> missing, std::vector<int64_t> rowsFound,
                             bool makeFirstResponder) {
                          // historyLoader is declared after selection and is not constructed yet
                          // when this lambda is made. Capturing this and naming the member inside
                          // the body puts the access off until the call.
                          historyLoader.fetchRevisionsUntilShas(std::move(missing), std::move(rowsFound),
                                                                makeFirstResponder);
                      },
                  .loadUntilSearchMatch = [&c](int64_t fromRow) { c.fetchUntilSearchMatch(fromRow); },
              })
        , navigation(
              contentViews.views(), c.sidebar,
              {
                  .localChangesView = [&c] { return c.localChangesView(); },
                  .focusLocalChanges = [&c](bool commitMessage) { c.focusLocalChanges(commitMessage); },
                  .showLocalChangesFilter =
                      [&c] {
                          // The commit controller exists only once the local changes have been
                          // made, so with none there is no file list to filter and the request is
                          // dropped.
                          if (CommitController* commit = c.commitController())
                              commit->stageFileViewController().showFilterPanel();
                      },
                  .saveCommitMessageDraft = [&c] { c.saveCommitMessageDraft(); },
                  .refresh = [&c](Subdomain subdomain,
                                  bool dataFirst) { c.refresh(subdomain, std::nullopt, dataFirst); },
                  .selectHead = [&c](bool makeFirstResponder) { c.selectHead(makeFirstResponder); },
                  .updateRevisionDetails = [&c] { c.updateRevisionDetails(); },
                  .userDefaults = [&c]() -> UserDefaults& { return c.userDefaults(); },
              })
        , repositoryRefresh(
              c, settingsUpdates.settings(),
              {
                  .jobQueue = [&c] { return c.jobQueue(); },
                  .reloadSettingsIfChanged = [&c] { c.reloadSettingsIfChanged(); },
                  .showIgnoredFiles = [&c] { return c.showIgnoredFiles(); },
                  .showReflog = [&c] { return c.showReflogInRevisionList; },
                  .isWatched = [&c] { return c.isFsMonitorActive(); },
                  .invalidatedSubdomains = [&c]() -> Subdomain& { return c.invalidatedSubdomains; },
                  .refresh = [&c](Subdomain subdomain,
                                  bool dataFirst) { c.refresh(subdomain, std::nullopt, dataFirst); },
                  .updateRepositoryStatus =
                      [&c](std::shared_ptr<const RepositoryStatus> status) {
                          c.updateRepositoryStatus(std::move(status));
                      },
                  .reloadRevisionList =
                      [&c](std::shared_ptr<const RepositoryData> data,
                           const std::optional<RevisionSelectionRequest>& select) {
                          c.reloadRevisionList(std::move(data), select);
                      },
                  .showErrorSheet = [&c](const ResultError& error) { c.showErrorSheet(error); },
                  .closeTabsIfRepositoryMissing = [&c] { return c.closeTabsIfRepositoryMissing(); },
                  .tabName = [&c] { return c.tabName(); },
                  .storeFilterReferences =
                      [&c](const QStringList& filter) {
                          // The change function gets the current fields and returns them with the
                          // filter replaced; fields it does not touch go back as they came.
                          c.updateWorktreeConfig([&](WorktreeConfig::Fields fields) {
                              fields.filterReferences = filter;
                              return fields;
                          });
                      },
              })
        , fileStatusRefresh(
              {
                  .gitModule = settingsUpdates.settings().gitModule,
                  .repositoryData = c.repositoryData_,
                  .repositoryStatus = c.repositoryStatus_,
                  .lifetime = c.lifetime_,
              },
              {
                  .jobQueue = [&c] { return c.jobQueue(); },
                  .showIgnoredFiles = [&c] { return c.showIgnoredFiles(); },
                  .showErrorSheet = [&c](const ResultError& error) { c.showErrorSheet(error); },
                  .refresh = [&c](Subdomain subdomain,
                                  bool dataFirst) { c.refresh(subdomain, std::nullopt, dataFirst); },
                  .updateRepositoryStatus =
                      [&c](std::shared_ptr<const RepositoryStatus> status) {
                          c.updateRepositoryStatus(std::move(status));
                      },
              })
        , historyLoader(
              c, settingsUpdates.settings(),
              {
                  .jobQueue = [&c] { return c.jobQueue(); },
                  .showErrorSheet = [&c](const ResultError& error) { c.showErrorSheet(error); },
                  .reloadRevisionList =
                      [&c](std::shared_ptr<const RepositoryData> data,
                           const std::optional<RevisionContextSearch>& contextSearch) {
                          // The search result travels with the data, because a page added to the
                          // list must show the old matches and the new ones together. See the page
                          // case in reloadRevisionList().
                          c.reloadRevisionList(std::move(data), contextSearch, std::nullopt);
                      },
                  .selectTableRows = [&c](const std::vector<int64_t>& rows) { c.selectTableRows(rows); },
                  .selectRows = [&c](const std::vector<int64_t>& rows,
                                     bool makeFirstResponder) { c.selectRows(rows, makeFirstResponder); },
              })
        , tableKeys(c,
                    {
                        .selectedRows = [&c] { return c.selectedRevisionRows(); },
                        .currentRow = [&c]() -> std::optional<int64_t> {
                            // No table and no current index both give an empty answer. An invalid
                            // QModelIndex reports row -1, which must not reach the key handling as
                            // a row number.
                            const RevisionTableView* table = c.tableView();
                            if (!table || !table->currentIndex().isValid())
                                return std::nullopt;
                            return table->currentIndex().row();
                        },
                        .selectRows = [&c](const std::vector<int64_t>& rows) { c.selectRows(rows, false); },
                        .copyRevisionSha =
                            [&c](const std::vector<Revision>& revisions) { c.copyRevisionSha(revisions); },
                        .copyRevisionInfo =
                            [&c](const std::vector<Revision>& revisions) { c.copyRevisionInfo(revisions); },
                        .deleteRevisionRows =
                            [&c](const std::vector<int64_t>& rows) { c.deleteRevisionRows(rows); },
                        .collapseRevisionRow = [&c](int64_t row) { c.collapseRevisionRow(row); },
                        .expandRevisionRow = [&c](int64_t row) { c.expandRevisionRow(row); },
                        .toggleRevisionPopup =
                            [&c](const std::vector<int64_t>& rows) { c.toggleRevisionPopup(rows); },
                        .openRevisionsInWindow =
                            [&c](const std::vector<int64_t>& rows) { c.openRevisionsInWindow(rows); },
                        .applyStash = [&c](const StashRevision& stash) { c.applyStash(stash); },
                        .checkoutBranch = [&c](const Reference& branch) { c.checkoutBranch(branch); },
                        .checkoutRevision = [&c](const Revision& revision) { c.checkoutRevision(revision); },
                        .showFindPanel = [&c] { c.showFindPanel(); },
                    })
        , changeWatcher(
              settingsUpdates.settings(),
              {
                  .monitor = [&c] { return c.fsMonitor(); },
                  .isWindowVisible = [&c] { return c.isWindowVisible(); },
                  .isSelectedTab = [&c] { return c.isSelectedTab(); },
                  .refresh = [&c](Subdomain subdomain) { c.refresh(subdomain, std::nullopt, true); },
                  .refreshFileStatus = [&c](const QStringList& paths) { c.refreshFileStatus(paths); },
              })
        , fileDrop({
              .applyPatch =
                  [&c](const QUrl& patchFile) {
                      // Command hooks may be unset, as the constructor falls back to a default
                      // TabCommands when it is given none. A dropped patch is then ignored.
                      if (const auto& apply = c.commands().tab.applyPatch)
                          apply(c, patchFile);
                  },
              .windowManager = [&c] { return c.windowManager(); },
              .showErrorSheet = [&c](const ResultError& error) { c.showErrorSheet(error); },
              .lifetime = [&c] { return std::weak_ptr<const void>(c.weak_from_this()); },
          }) {}

    // What the view tree asks of the controller: calls of its own members.
    static RepositoryContentViews::Hooks contentViewsHooks(RepositoryController& c);

    // Looks whether the repository is gone (moved or deleted), and when that changed stops or starts the
    // tab's reading and tells the views; answers whether it is gone.
    bool checkRepositoryGone(RepositoryController& c);
    // Whether it was gone when last looked at.
    bool repositoryGone = false;

    // Declared first and so destroyed last: the collaborators below keep references to the
    // settings held here, and members are destroyed in reverse order of declaration.
    RepositorySettingsUpdates settingsUpdates;
    // Has to stay above selection and navigation, whose constructors take the views' handles from
    // it. The handles are null until load() or adopt(), so what uses them must check.
    RepositoryContentViews contentViews;
    RevisionListSelection selection;
    RepositoryContentNavigation navigation;
    RepositoryRefresh repositoryRefresh;
    FileStatusRefresh fileStatusRefresh;
    // Reached by selection through hooks that name this member, though it is declared later. It is
    // also destroyed earlier, so selection must not start or cancel loads from its destructor.
    RevisionHistoryLoader historyLoader;
    RevisionTableKeys tableKeys;
    RepositoryChangeWatcher changeWatcher;
    RepositoryFileDrop fileDrop;
};

// Static, as it is called while contentViews itself is still being constructed and can use nothing
// of Collaborators but the controller passed in. The lambdas hold that controller by reference and
// may run only while it lives.
RepositoryContentViews::Hooks
RepositoryController::Collaborators::contentViewsHooks(RepositoryController& c) {
    return {
        .updateCollapseState =
            [&c](std::shared_ptr<const CollapseState> state) { c.updateCollapseState(std::move(state)); },
        .fetchNextPage = [&c] { c.fetchNextPage(); },
        .handleRevisionTableKeyDown =
            [&c](const QKeyEvent& event) { return c.handleRevisionTableKeyDown(event); },
        .handleRevisionTableDoubleClick = [&c](int row) { c.handleRevisionTableDoubleClick(row); },
        .toggleReflogMode = [&c] { c.toggleShowReflog(); },
        .updateRepositoryInfo = [&c] { c.updateRepositoryInfo(); },
        .refreshAll = [&c] { c.refresh(Subdomain::all); },
        .updateTabDirtyIndicator = [&c] { c.updateTabDirtyIndicator(); },
        .reloadRevisionList =
            [&c](std::shared_ptr<const RepositoryData> data) {
                c.reloadRevisionList(std::move(data), std::nullopt, std::nullopt);
            },
        .sidebarActions =
            {
                .applyStash = [&c](const StashRevision& stash) { c.applyStash(stash); },
                .checkoutBranch = [&c](const LocalBranch& branch) { c.checkoutBranch(branch); },
                .selectHead = [&c](bool makeFirstResponder) { c.selectHead(makeFirstResponder); },
                .selectCommits =
                    [&c](const std::vector<OidHandle>& commits) {
                        // The first flag lets commits that are not loaded yet be fetched, and the
                        // second leaves the keyboard focus where it is, here in the sidebar.
                        c.selectRevisionHandles(commits, true, false);
                    },
                .selectRow = [&c](std::optional<int64_t> row,
                                  const Sha& sha) { c.selectRow(row, sha, std::nullopt, false); },
            },
        .search =
            {
                .jobQueue = [&c] { return c.jobQueue(); },
                .showErrorSheet = [&c](const ResultError& error) { c.showErrorSheet(error); },
                .selectRevision =
                    [&c](const Sha& sha, const std::optional<QString>& path) {
                        c.selectRevision(sha, path, false);
                    },
                .selectRow = [&c](std::optional<int64_t> row, const Sha& sha,
                                  const std::optional<QString>& path) { c.selectRow(row, sha, path, false); },
                .selectRevisions =
                    [&c](const std::vector<Revision>& revisions, const CommitStore& store) {
                        c.selectRevisions(revisions, store, false);
                    },
                .selectNextSearchMatch = [&c](bool wrapAround) { c.selectNextSearchMatch(wrapAround); },
                .selectPreviousSearchMatch = [&c] { c.selectPreviousSearchMatch(); },
                .cancelRevisionFetchJobs = [&c] { c.cancelRevisionFetchJobs(); },
                .setCommitSummarySearchString =
                    [&c](const std::optional<QString>& searchString) {
                        // The details pane may not have been made. An empty search string is
                        // passed on too, which is how the summary's search text is taken away when
                        // a search ends.
                        if (RevisionDetailsController* details = c.revisionDetailsController())
                            details->summaryTab().setSearchString(searchString);
                    },
                .repositoryConfigChanged =
                    [&c](std::shared_ptr<const RepositoryConfig> config, std::optional<FileTime> updateTime) {
                        // The configuration and its time are stored as a pair, so that the time
                        // kept belongs to the configuration kept. It goes through settings(),
                        // which gives write access.
                        c.settings().repositoryConfig = std::move(config);
                        c.settings().repositoryConfigUpdateTime = updateTime;
                    },
            },
    };
}

// Null arguments have fixed meanings: no centre selects the default one, no commands gives an
// empty TabCommands, so commands_ is never null and just its hooks need testing, and no defaults
// is kept as null for defaults() to resolve. settings_ and views_ are references into parts_, so
// parts_ has to be initialized before them and must not be replaced later.
RepositoryController::RepositoryController(std::weak_ptr<SidebarController> sidebar,
                                           NotificationCenter* center, UserDefaults* defaults,
                                           std::shared_ptr<TabCommands> commands)
    : sidebar(std::move(sidebar))
    , center_(center ? center : &NotificationCenter::defaultCenter())
    , defaults_(defaults)
    , commands_(commands ? std::move(commands) : std::make_shared<TabCommands>())
    , parts_(std::make_unique<Collaborators>(*this))
    , settings_(parts_->settingsUpdates.settings())
    , views_(parts_->contentViews.views()) {
    // Stored as a function, not as a weak pointer: weak_from_this() is empty until a shared_ptr
    // owns the object, which cannot be the case inside the constructor. A pointer taken here would
    // look expired for ever.
    lifetime_ = [this] { return std::weak_ptr<const void>(weak_from_this()); };
    parts_->repositoryRefresh.setUserDefaults(defaults_);
}

// Opens a repository with a store chosen by the caller. Unlike openRepository() it does not look
// for a store to share, start the monitor or work out the names.
RepositoryController::RepositoryController(std::shared_ptr<const GitModule> gitModule,
                                           std::shared_ptr<CommitStore> commitStore,
                                           NotificationCenter* center)
    : RepositoryController(std::weak_ptr<SidebarController>(), center) {
    parts_->settingsUpdates.open(std::move(gitModule));
    commitStore_ = std::move(commitStore);
}

// Takes the tab apart while its members still exist, since the collaborators' hooks refer to the
// controller directly. First the sources of new calls are stopped, the watcher and the
// notification observers, then the views go, and last the watcher's pending calls are waited for.
// By now weak_from_this() has expired, so hooks that lock a weak pointer do nothing.
RepositoryController::~RepositoryController() {
    parts_->changeWatcher.stop();
    parts_->contentViews.stopObserving();
    // Has to follow stopObserving(): an observer that ran after this would work on deleted views.
    parts_->contentViews.deleteViews();
    parts_->changeWatcher.waitForPendingCalls();
}

// The pointer is held in two places, here and in the refresh, and both must change together. It is
// not owned and must outlive the controller. The views receive their defaults when view() first
// loads them, so a call after that does not hand them the new ones.
void RepositoryController::setUserDefaults(UserDefaults* defaults) {
    defaults_ = defaults;
    parts_->repositoryRefresh.setUserDefaults(defaults);
}

// The fallback is resolved on each call, so a later setUserDefaults() takes effect for the next
// reader.
UserDefaults& RepositoryController::defaults() const {
    return defaults_ ? *defaults_ : UserDefaults::standard();
}

// Switches the tab to another repository in a fixed order: monitor off, store chosen, snapshot of
// a foreign store dropped, settings opened, monitor on, names and labels updated. A null module
// leaves the tab as it is.
void RepositoryController::openRepository(std::shared_ptr<const GitModule> module) {
    if (!module)
        return;
    // The monitor belongs to the old repository's folder. Left running, it could report changes
    // there while the settings already point to the new repository.
    stopFsMonitor();
    // Stores of the tabs that are open now, offered to CommitStore::forModule() so that tabs can
    // share one. Without a window manager the list stays empty.
    std::vector<std::shared_ptr<CommitStore>> storesInUse;
    if (WindowManagerInterface* manager = windowManager())
        for (const auto& other : manager->tabRepositoryControllers())
            if (auto store = other->commitStore())
                storesInUse.push_back(std::move(store));
    std::shared_ptr<CommitStore> store = CommitStore::forModule(*module, storesInUse);
    // The old snapshot's commit handles belong to the old store.
    if (commitStore_ && commitStore_ != store) {
        // With repositoryData_ empty, the next reloadRevisionList() has no previous snapshot to
        // compare with and rebuilds the whole list. The data source is cleared as well, because
        // its rows would otherwise be looked up in a store that does not know them. When the same
        // store comes back, both are kept.
        repositoryData_.reset();
        revisionsDataSource_->clear();
    }
    // The module is moved from here, so everything that reads it, such as the choice of the store,
    // has to come before this line.
    parts_->settingsUpdates.open(std::move(module));
    reloadSettingsIfChanged();
    commitStore_ = std::move(store);
    // Started after the settings and the store are in place, because a reported change leads to a
    // refresh that uses both.
    startFsMonitor();
    updateRepositoryNames();
    updateTabDirtyIndicator();
    // Editors that already exist still show the old repository's message. If the local changes
    // have not been made yet, localChangesView() fills the editors when it makes them.
    if (commitController_)
        commitController_->messageEditors().setMessage(preparedCommitMessage());
}

// Refresh and reload

void RepositoryController::refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select,
                                   bool dataFirst) {
    // Added to what is already pending, not put in its place: a request for the status that comes
    // while the references are still unread leaves both in the set. It happens before the early
    // return below, so a request is not lost there.
    invalidatedSubdomains.insert(subdomain);
    // A history load under way would extend the snapshot that this refresh is about to replace.
    parts_->historyLoader.cancel();
    // A repository moved or deleted is not read (nor are its settings, whose folder would be made again);
    // the parts stay pending for when it is back.
    if (parts_->checkRepositoryGone(*this))
        return;
    parts_->changeWatcher.followWorkTree();
    // The commits that the newly read history has to reach. History is loaded from the top, so
    // reaching the last visible and the last selected row also covers the rows above them, and the
    // scroll position and the selection can be restored. Commits the caller wants selected are
    // added.
    std::vector<OidHandle> required;
    if (const auto handle = parts_->selection.lastVisibleRowHandle())
        required.push_back(*handle);
    if (const auto handle = parts_->selection.lastSelectedRowHandle())
        required.push_back(*handle);
    if (select) {
        // A requested commit is named either by handle or by hash. A hash is turned into a handle
        // by the store; without a store it cannot be, and it is left out here but stays in the
        // request.
        for (const auto& commit : select->commits) {
            if (const auto* handle = std::get_if<OidHandle>(&commit))
                required.push_back(*handle);
            else if (commitStore_)
                required.push_back(commitStore_->oidHandle(std::get<Sha>(commit)));
        }
    }
    parts_->repositoryRefresh.execute(std::move(required), std::move(select), dataFirst);
}

void RepositoryController::adoptContentViews(RevisionTableView& table, ThemedSplitView& split,
                                             QWidget& details, QWidget& localChanges) {
    parts_->contentViews.adopt(table, split, details, localChanges);
}

// The same object that settings_ refers to, handed out for callers that have to change it.
RepositorySettings& RepositoryController::settings() {
    return parts_->settingsUpdates.settings();
}

RepositoryRefresh& RepositoryController::repositoryRefresh() const {
    return parts_->repositoryRefresh;
}

// Chooses the reading order by what is on screen: with the commit list shown the repository's data
// is read first, with the local changes shown the file status is.
void RepositoryController::refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select) {
    refresh(subdomain, std::move(select), parts_->navigation.isRevisionListShown());
}

// Takes over a new status. The comparison with the old one and the handling of the message come
// before the swap, since afterwards the old state is gone; the sidebar, the dirty mark and the
// notification come after it, so that whoever they reach reads the new status. A null status is
// accepted and counts as a clean working directory.
void RepositoryController::updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status) {
    // A merge or a rebase began or ended: the draft belongs to the old state, git's message to the new.
    // An end that was none of the message's keeps the draft, which the editors show again.
    if (repositoryStatus_ && settings_.gitModule && commitController_ &&
        repositoryStateKindChanged(repositoryStatus_.get(), status.get())) {
        // The exchange reads the flag and clears it, so keepCommitMessageThroughStateChange()
        // holds for one change of state. For example, with the flag set the end of a merge keeps
        // the draft, and the end of the next merge clears it again.
        if (!std::exchange(keepsCommitMessageThroughStateChange_, false))
            settings().saveDraftMessage(QString());
        // Has to follow the clearing above, because preparedCommitMessage() falls back to the
        // draft when git has left no message. After a merge that ended, both are usually empty and
        // so are the editors.
        commitController_->messageEditors().setMessage(preparedCommitMessage());
    }
    repositoryStatus_ = std::move(status);
    if (const auto bar = sidebar.lock())
        bar->update(repositoryStatus_);
    repositoryStatusDidChange();
    setWorkingDirectoryDirty(repositoryStatus_ && repositoryStatus_->changedFilesCount() > 0);
    center_->post(NotificationName::repositoryStatusUpdated(), notificationSender());
}

// Installs a new data snapshot and brings the list, selection, sidebar, badges and observers in
// line with it. There are three cases: the same snapshot again leaves the list alone, a snapshot
// that just adds a page of history extends it, and anything else rebuilds it and restores the
// selection. Nothing happens without a job queue, which needs a window, or without a module, a
// store or data.
void RepositoryController::reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                              const std::optional<RevisionContextSearch>& contextSearch,
                                              const std::optional<RevisionSelectionRequest>& select) {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue || !settings_.gitModule || !commitStore_ || !data)
        return;
    // Read before the list changes: the selection is known by the rows of the old list, and after
    // a reload the same row numbers may stand for other commits. A selection asked for by the
    // caller takes precedence.
    const RevisionSelectionRequest restore = select ? *select : parts_->selection.currentSelection();

    // From here on repositoryData_ is the new snapshot, and previous keeps the old one alive for
    // the comparisons below.
    const std::shared_ptr<const RepositoryData> previous = std::exchange(repositoryData_, data);
    // The monitor is told about submodules just when the snapshot carries another submodule list,
    // or when there was none before, which spares it the work when a page of history arrives.
    if (FsMonitor* monitor = fsMonitor();
        monitor && (!previous || previous->submodules() != data->submodules()))
        monitor->setSubmodules(*settings_.gitModule, data->submodules()->items());

    if (data != previous) {
        // A page was added when the storage is another object with the same timestamp, and the
        // references and stashes are unchanged. For example, 200 commits read at time T replaced
        // by 400 with the same T is an extension; a storage stamped later, or a changed reference
        // list, means the rows may have moved and needs a full reload.
        const bool pageExtended =
            previous && previous->revisionStorage() != data->revisionStorage() &&
            previous->revisionStorage()->timestamp() == data->revisionStorage()->timestamp() &&
            previous->references() == data->references() && previous->stashes() == data->stashes();
        if (pageExtended) {
            // The rows already shown keep their places, so the selection is not restored. The
            // history loads are not cancelled either: the load that delivered this page may have
            // to go on until it reaches the commit it looks for.
            revisionsDataSource_->updateRevisions(data->revisionStorage(), contextSearch);
            // The second argument tells no search from a search without a match: no search gives 0
            // and true, a search that found nothing gives 0 and false.
            if (views_.contextSearchBarView_)
                views_.contextSearchBarView_->setMatchesCount(
                    contextSearch ? static_cast<int64_t>(contextSearch->matches.size()) : 0, !contextSearch);
        } else {
            revisionsDataSource_->reload(
                RevisionsDataSource::contentsOf(*data, queue, settings_.gitModule, commitStore_));
            // The flag says whether the selection was requested by a caller or is the former one
            // being put back.
            parts_->selection.restoreSelection(restore, select.has_value());
            // Loads started for the replaced history would deliver pages that do not fit the list
            // any more.
            parts_->historyLoader.cancel();
        }
        // Commits that were to be selected before they were loaded may have arrived with this
        // snapshot, by either way.
        parts_->selection.selectPendingRevisionHandles();
    }

    const GitModule& module = *settings_.gitModule;
    // A module with a parent repository path or a worktree git directory is not reported as shown,
    // so submodules and linked worktrees do not enter the repository list through their tabs.
    if (!module.parentRepoPath() && !module.worktreeGitDir())
        if (const auto& shown = commands_->repositoryList.repositoryShown)
            shown(module.path());
    if (const auto bar = sidebar.lock()) {
        bar->navigation().updateRepositoryTitle(parentRepositoryName, repositoryName, module.path());
        bar->update(repositoryData_);
    }
    updatePullPushBadges();
    repositoryDataDidChange(select);
    // Posted last, so that observers who read the tab find the snapshot, the list, the sidebar and
    // the badges already updated.
    center_->post(NotificationName::repositoryDataUpdated(), notificationSender());
}

// The window hears of the state just when it changes, while workingDirectoryDirtyDidChange() is
// called each time. With automatic status updates disabled the tab's label is not touched here; a
// separate call of updateTabDirtyIndicator() clears it in that case.
void RepositoryController::setWorkingDirectoryDirty(bool dirty) {
    // Compared before the assignment below, which overwrites the old value.
    const bool changed = dirty != isWorkingDirectoryDirty_;
    isWorkingDirectoryDirty_ = dirty;
    if (!defaults().value(Settings::disableAutomaticStatusUpdate))
        updateTabDirtyIndicator();
    if (changed && window_)
        window_->setWorkingDirectoryDirty(dirty);
    workingDirectoryDirtyDidChange();
}

void RepositoryController::updateTabDirtyIndicator() {
    if (window_)
        window_->updateTabColorLabel(isWorkingDirectoryDirty_ &&
                                     !defaults().value(Settings::disableAutomaticStatusUpdate));
}

// Tells the window how far the active branch is behind and ahead of its upstream. The counts stay
// empty without data, without an active branch or when the branch has no entry in the cache, and
// they are sent even then, so that the numbers of a branch that was active before do not remain.
void RepositoryController::updatePullPushBadges() {
    if (!window_)
        return;
    std::optional<UpstreamCounts> counts;
    if (repositoryData_) {
        if (const auto& active = repositoryData_->references()->activeBranch()) {
            const auto& cache = repositoryData_->upstreamStatus()->upstreamStatusCache();
            // Looked up by full reference name. The order is behind, then ahead: a branch that
            // lacks two upstream commits and has one of its own gives {2, 1}.
            if (const auto found = cache.constFind(active->fullReference()); found != cache.constEnd())
                counts = UpstreamCounts{found->behind, found->ahead};
        }
    }
    window_->setUpstreamCounts(counts);
}

void RepositoryController::refreshFileStatus(const QStringList& paths) {
    parts_->fileStatusRefresh.execute(paths);
}

// The window side

void RepositoryController::setWindow(TabWindow* window) {
    // The window is not owned. With null the tab is detached: jobQueue(), windowManager() and
    // windowSheetHost() return null, errors are not shown, and reloadRevisionList() returns
    // without taking its data.
    window_ = window;
}

RepositoryTabHost* RepositoryController::windowController() const {
    return window_ ? &window_->tabHost() : nullptr;
}

WindowManagerInterface* RepositoryController::windowManager() const {
    return window_ ? window_->windowManager() : nullptr;
}

std::shared_ptr<JobQueue> RepositoryController::jobQueue() const {
    return window_ ? window_->jobQueue() : nullptr;
}

void RepositoryController::showErrorSheet(const ResultError& error,
                                          std::optional<ErrorSuggestion> suggestion) {
    if (window_)
        window_->sheets().showErrorSheet(error, std::move(suggestion));
}

// True means that there is nothing left to read, either because the window manager closed the
// repository's tabs or because the repository is gone and its tab stays.
bool RepositoryController::closeTabsIfRepositoryMissing() {
    WindowManagerInterface* manager = windowManager();
    // Returns at once when tabs were closed: this tab may be among them, so no further work is
    // done on it.
    if (manager && settings_.gitModule && manager->closeTabsIfRepositoryMissing(*settings_.gitModule))
        return true;
    // Any other repository moved or deleted keeps its tab, which says so.
    return parts_->checkRepositoryGone(*this);
}

// Acts on a change and not on the state itself. For a deleted repository the first call cancels
// the running refresh, stops the monitor and posts; further calls just answer true. The first call
// after its return starts the monitor, posts again and answers false, which lets the calling
// refresh() go on to read what is pending.
bool RepositoryController::Collaborators::checkRepositoryGone(RepositoryController& c) {
    const auto& module = c.settings_.gitModule;
    const bool gone = module && isRepositoryGone(*module);
    if (gone == repositoryGone)
        return gone;
    // Noted before anything is posted. An observer that asks for a refresh comes back to this
    // method and must find the state already recorded, or it would post again without end.
    repositoryGone = gone;
    if (gone) {
        TARN_LOG_WARNING("The repository {} is gone: it was moved or deleted", module->path());
        // A refresh already under way would go on reading a folder that is no longer there.
        if (const std::shared_ptr<Job>& running = repositoryRefresh.activeRefreshJob())
            running->monitor().cancel();
        c.stopFsMonitor();
    } else {
        TARN_LOG_INFO("The repository {} is back", module->path());
        c.startFsMonitor();
    }
    // The views that show the repository's state say what became of it.
    c.center_->post(NotificationName::repositoryStatusUpdated(), c.notificationSender());
    // Both notices go out, as some views follow the status and others the data. The snapshots
    // themselves are not changed here.
    c.center_->post(NotificationName::repositoryDataUpdated(), c.notificationSender());
    return gone;
}

// Without a window manager there are no other tabs to ask about, so the visibility of the tab's
// own view decides. The handle is read directly and not through view(), which would build the
// views just to answer.
bool RepositoryController::isSelectedTab() const {
    if (!window_)
        return false;
    if (window_->windowManager())
        return window_->isSelectedTab();
    return views_.view_ && views_.view_->isVisible();
}

// Follows the same pattern as isSelectedTab(), but with a manager it asks whether the tab can be
// seen, not whether it is the chosen one. The change watcher uses both answers.
bool RepositoryController::isWindowVisible() const {
    if (!window_)
        return false;
    if (window_->windowManager())
        return window_->isTabVisible();
    return views_.view_ && views_.view_->isVisible();
}

SheetHost* RepositoryController::windowSheetHost() const {
    return window_ ? &window_->sheets() : nullptr;
}

QString RepositoryController::monitoredPath() const {
    return settings_.gitModule ? settings_.gitModule->path() : QString();
}

namespace {

// The separate commit window, the commit pop-up and the graph tooltip of the tab's views.
void installRevisionWindowHooks(RepositoryController& self, RevisionTableController* table) {
    // The hooks below are stored in objects that the controller owns through its views. A shared
    // pointer in them would form a cycle and keep the tab alive for good, so each call locks this
    // weak one and does nothing once the tab is gone.
    const std::weak_ptr<RepositoryController> weak = self.weak_from_this();
    using Target = std::shared_ptr<const RevisionDiffTarget>;
    const auto separate = [weak](Target target, std::optional<QString> path) {
        const auto controller = weak.lock();
        if (!controller)
            return;
        if (const auto& open = controller->commands().revisionWindows.showRevisionInSeparateWindow)
            open(*controller, std::move(target), std::move(path));
    };
    const auto popUp = [weak](Target target, std::optional<QString> path) {
        const auto controller = weak.lock();
        if (!controller)
            return;
        if (const auto& toggle = controller->commands().revisionWindows.toggleRevisionPopUp)
            toggle(*controller, std::move(target), std::move(path));
    };
    // Dereferenced without a test: the caller, view(), has made sure that there is a details pane
    // before it installs these hooks.
    self.revisionDetailsController()->onShowInSeparateWindow = separate;
    self.revisionDetailsController()->onToggleRevisionPopUp = popUp;
    if (const auto& install = self.commands().revisionWindows.installFileActions)
        install(self, *self.revisionDetailsController());
    if (table) {
        // The commit list has no file selected, so the window opens without one.
        table->onOpenRevisionInSeparateWindow = [separate](Target target) {
            separate(std::move(target), std::nullopt);
        };
        // Through the pane, which adds the file its changes tab has selected.
        table->onToggleRevisionPopUp = [pane = self.revisionDetailsController()](Target target) {
            pane->toggleRevisionPopUpWindow(std::move(target));
        };
    }
    if (RevisionTableView* view = self.tableView()) {
        // The source is given functions and not values, since the data, the store and the queue
        // are replaced while the tab lives. A tooltip asks for them when it needs them and gets an
        // empty answer once the tab is gone.
        RevisionGraphTooltipSource source;
        source.gitModule = [weak]() -> std::shared_ptr<const GitModule> {
            const auto controller = weak.lock();
            return controller ? controller->gitModule() : nullptr;
        };
        source.repositoryData = [weak]() -> std::shared_ptr<const RepositoryData> {
            const auto controller = weak.lock();
            return controller ? controller->repositoryData() : nullptr;
        };
        source.commitStore = [weak]() -> std::shared_ptr<CommitStore> {
            const auto controller = weak.lock();
            return controller ? controller->commitStore() : nullptr;
        };
        source.jobQueue = [weak]() -> std::shared_ptr<JobQueue> {
            const auto controller = weak.lock();
            return controller ? controller->jobQueue() : nullptr;
        };
        // Attached to the viewport, the child widget that receives the mouse events of a Qt item
        // view, and not to the table around it.
        GraphTooltipContent::attach(view->viewport(),
                                    RevisionGraphTooltipController::content(std::move(source)));
    }
}

// What the commit list's keys and drops start: Delete removes the selected stashes or the references of
// the selected commit, and a commit dropped on or between rows opens the interactive rebase.
void installRevisionTableCommands(const std::weak_ptr<RepositoryController>& weak,
                                  RevisionTableController& table) {
    // Each of these hooks locks the controller for the length of the call and tests that the
    // command is set. The sheet host may be null when the tab has no window.
    table.onShowRemoveStashSheet = [weak](std::vector<std::shared_ptr<const StashRevision>> stashes) {
        const auto controller = weak.lock();
        if (controller && controller->commands().sidebar.removeStashes)
            controller->commands().sidebar.removeStashes(*controller, controller->windowSheetHost(),
                                                         std::move(stashes));
    };
    table.onRemoveReferences = [weak](std::vector<std::shared_ptr<const Reference>> references) {
        const auto controller = weak.lock();
        // A commit without references gives an empty list, and no sheet is opened for it.
        if (controller && controller->commands().sidebar.removeReferences && !references.empty())
            controller->commands().sidebar.removeReferences(*controller, controller->windowSheetHost(),
                                                            std::move(references));
    };
    table.onShowInteractiveRebase = [weak](const RevisionTableController::RebaseRequest& request) {
        const auto controller = weak.lock();
        if (!controller || !controller->commands().sidebar.rebaseInteractiveOntoCommit)
            return;
        // A reference into the controller's commands; the shared pointer above keeps it valid
        // until the call has returned.
        const auto& rebase = controller->commands().sidebar.rebaseInteractiveOntoCommit;
        // A drop moves the commit unless the request says fixup, in which case the action is
        // replaced below. Both carry the same hash and the same first destination.
        RebaseInteractiveAction::Value action =
            RebaseInteractiveAction::Move{request.sha, request.initialDst};
        if (request.action == RevisionTableController::RebaseRequest::Action::fixup)
            action = RebaseInteractiveAction::Fixup{request.sha, request.initialDst};
        rebase(*controller, controller->windowSheetHost(), request.sourceBranch, request.destination,
               std::move(action));
    };
}

} // namespace

// Builds the view tree on the first call and afterwards returns the same one. It is const for its
// callers, so the building goes through a const_cast. The weak pointers handed out here are empty
// unless a shared_ptr already owns the controller, and the hooks would then do nothing for as long
// as the views live.
QWidget* RepositoryController::view() const {
    if (!views_.view_) {
        auto& self = const_cast<RepositoryController&>(*this);
        self.parts_->contentViews.load(
            {.interface = self, .sidebarHost = self.weak_from_this(), .controller = self.weak_from_this()},
            self.parts_->fileDrop, self.defaults());
        // The remaining wiring depends on the details pane. If load() made none, the window hooks
        // and the commit list's commands are not installed either.
        if (self.views_.revisionDetailsController_) {
            RevisionDetailsHost& host = self.views_.revisionDetailsController_->host;
            const std::weak_ptr<RepositoryController> weak = self.weak_from_this();
            host.jobQueue = [weak]() -> std::shared_ptr<JobQueue> {
                const auto controller = weak.lock();
                return controller ? controller->jobQueue() : nullptr;
            };
            // Falls back to 4 columns when the tab is gone or the repository's configuration has
            // not been read.
            host.tabWidth = [weak] {
                const auto controller = weak.lock();
                return controller && controller->repositoryConfig()
                           ? static_cast<int>(controller->repositoryConfig()->tabWidth())
                           : 4;
            };
            host.setRevisionDetailsCollapsed = [weak](bool collapsed) {
                if (const auto controller = weak.lock())
                    controller->setRevisionDetailsCollapsed(collapsed);
            };
            // The pane took its stored collapsed state while it was built, before this hook was there: its
            // container shrinks to the collapsed strip now, as the hook would have made it.
            if (self.views_.revisionDetailsController_->isContentCollapsed())
                self.setRevisionDetailsCollapsed(true);
            installRevisionWindowHooks(self, self.parts_->contentViews.revisionTableController());
            if (RevisionTableController* table = self.parts_->contentViews.revisionTableController()) {
                // A double click on a branch label of the commit list checks that branch out.
                table->onBranchCheckout = [weak](std::shared_ptr<const Branch> branch) {
                    // Locks the tab and tests the branch before dereferencing it; checkoutBranch()
                    // then decides between a local and a remote branch.
                    if (const auto controller = weak.lock(); controller && branch)
                        controller->checkoutBranch(*branch);
                };
                installRevisionTableCommands(weak, *table);
            }
        }
    }
    return views_.view_;
}

// Names

QString RepositoryController::tabName() const {
    // A tab with a parent shows both names: lib inside app reads "app: lib", while app on its own
    // reads "app".
    if (parentRepositoryName)
        return *parentRepositoryName + QStringLiteral(": ") + repositoryName;
    return repositoryName;
}

// An empty name is passed as a missing one, so that the title builder can tell a tab without a
// repository from one with a name.
QString RepositoryController::windowTitle() const {
    return RepositoryNames::windowTitle(
        parentRepositoryName, repositoryName.isEmpty() ? std::nullopt : std::optional(repositoryName));
}

// Works the names out from the given list alone and tells nobody. The overload without arguments
// gathers the list and informs the window.
void RepositoryController::updateRepositoryNames(const std::vector<RepositoryListEntry>& repositoryList) {
    if (!settings_.gitModule)
        return;
    RepositoryTabNames::Names names = RepositoryTabNames::names(*settings_.gitModule, repositoryList);
    repositoryName = std::move(names.repositoryName);
    parentRepositoryName = std::move(names.parentRepositoryName);
}

// Names are worked out against the repositories of the open tabs and those known to the
// RepositoryManager, so what other tabs show can matter. Without a window manager just the known
// ones count.
void RepositoryController::updateRepositoryNames() {
    const auto& module = settings_.gitModule;
    if (!module)
        return;
    std::vector<std::shared_ptr<const GitModule>> shown;
    if (WindowManagerInterface* manager = windowManager())
        shown = manager->tabRepositories();
    updateRepositoryNames(
        RepositoryTabNames::repositoryList(*module, shown, RepositoryManager::shared().repositories));
    if (window_)
        window_->repositoryNamesDidChange();
}

// Brings the names up to date and then the sidebar's title, in that order, because the title is
// made from the names.
void RepositoryController::updateRepositoryInfo() {
    updateRepositoryNames();
    if (const auto bar = sidebar.lock())
        bar->navigation().updateRepositoryTitle(
            parentRepositoryName, repositoryName.isEmpty() ? std::nullopt : std::optional(repositoryName),
            settings_.gitModule ? std::optional(settings_.gitModule->path()) : std::nullopt);
}

// The model

std::vector<SubmoduleUpdateEntry> RepositoryController::submodulesToUpdateOnCheckout() const {
    // Answers one entry for each submodule, with its path, whether it is active and whether it has
    // local changes. The list is empty when data or status is missing, when there are no
    // submodules, or when the setting for updating them on checkout is off.
    if (!repositoryData_ || !repositoryStatus_)
        return emptySubmoduleUpdateList();
    const std::vector<Submodule>& submodules = repositoryData_->submodules()->items();
    if (submodules.empty() || !defaults().value(Settings::updateSubmodulesOnCheckout))
        return emptySubmoduleUpdateList();
    // A submodule counts as changed when its path is among the staged or the unstaged files. For
    // example, an unstaged entry vendor/lib marks the submodule vendor/lib, but a file below that
    // path does not, as the paths must be equal.
    auto changed = [&](const QString& path) {
        auto inList = [&](const RepositoryStatus::ChangedFiles& files) {
            return std::any_of(files.begin(), files.end(),
                               [&](const auto& file) { return file->path() == path; });
        };
        return inList(repositoryStatus_->staged()) || inList(repositoryStatus_->unstaged());
    };
    std::vector<SubmoduleUpdateEntry> entries;
    for (const Submodule& submodule : submodules)
        entries.push_back({submodule.path(), submodule.isActive(), changed(submodule.path())});
    return entries;
}

// Returns the handles of a packed row range that come after its first count rows. The range holds
// its start in the low 32 bits and its end, which is not included, in the high 32 bits. With start
// 100, end 300, count 150 and 280 handles in storage, the end becomes 280 and the result is the 30
// handles 250 to 279.
std::vector<OidHandle> RepositoryController::addedRevisionHandles(uint64_t range, uint64_t count,
                                                                  const RevisionStorage& storage) {
    // Keeps the low 23 bits of each half, so values up to 8388607; the bits above them are not
    // part of the position.
    constexpr uint64_t indexMask = (uint64_t(1) << 23) - 1;
    const uint64_t start = range & indexMask;
    const uint64_t end = std::min<uint64_t>((range >> 32) & indexMask, storage.handles().size());
    std::vector<OidHandle> handles;
    // Limited to end, so a count larger than the range gives an empty list and the loop does not
    // start behind the end.
    for (uint64_t index = std::min(start + count, end); index < end; ++index)
        handles.push_back(storage.handles()[index]);
    return handles;
}

namespace {

// The local changes view's door to this tab.
class TabCommitHost : public CommitControllerHost {
public:
    // Holds the tab weakly: the tab owns the commit controller, which is given this host, and a
    // shared pointer back would keep both alive.
    explicit TabCommitHost(std::weak_ptr<RepositoryController> tab)
        : tab_(std::move(tab)) {}
    // To be asked before settings() and settingsDefaults(), which return references and have no
    // way to answer that the tab is gone.
    bool alive() const override { return !tab_.expired(); }
    std::shared_ptr<const GitModule> gitModule() const override {
        return get(&RepositoryController::gitModule);
    }
    std::shared_ptr<const RepositoryStatus> repositoryStatus() const override {
        const auto tab = tab_.lock();
        return tab ? tab->repositoryStatus() : nullptr;
    }
    std::shared_ptr<const RepositoryData> repositoryData() const override {
        return get(&RepositoryController::repositoryData);
    }
    std::shared_ptr<const RepositoryConfig> repositoryConfig() const override {
        return get(&RepositoryController::repositoryConfig);
    }
    std::shared_ptr<const WorktreeConfig> worktreeConfig() const override {
        return get(&RepositoryController::worktreeConfig);
    }
    std::shared_ptr<CommitStore> commitStore() const override {
        const auto tab = tab_.lock();
        return tab ? tab->commitStore() : nullptr;
    }
    // Valid only while alive() is true. The temporary shared pointer ends with this call, so the
    // reference holds for as long as somebody else keeps the tab.
    RepositorySettings& settings() const override { return tab_.lock()->settings(); }
    std::shared_ptr<JobQueue> jobQueue() const override {
        const auto tab = tab_.lock();
        return tab ? tab->jobQueue() : nullptr;
    }
    void showErrorSheet(const ResultError& error) const override {
        if (const auto tab = tab_.lock())
            tab->showErrorSheet(error);
    }
    void refresh(Subdomain subdomain) const override {
        if (const auto tab = tab_.lock())
            tab->refresh(subdomain);
    }
    void updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status) const override {
        if (const auto tab = tab_.lock())
            tab->updateRepositoryStatus(std::move(status));
    }
    QString preparedCommitMessage() const override {
        const auto tab = tab_.lock();
        return tab ? tab->preparedCommitMessage() : QString();
    }
    void keepCommitMessageThroughStateChange() const override {
        if (const auto tab = tab_.lock())
            tab->keepCommitMessageThroughStateChange();
    }
    UserDefaults& settingsDefaults() const override { return tab_.lock()->settingsDefaults(); }
    NotificationCenter* notificationCenter() const override {
        const auto tab = tab_.lock();
        return tab ? tab->notificationCenter() : nullptr;
    }
    const void* notificationSender() const override {
        const auto tab = tab_.lock();
        return tab ? tab->notificationSender() : nullptr;
    }
    // A plain pointer whose shared pointer is released on return. It is null once the tab is gone
    // and is meant for use at once, not for keeping.
    TabContext* tab() const override { return tab_.lock().get(); }

private:
    // Serves the tab's getters that return a const reference. The value is copied while the tab is
    // locked, so the caller's result does not depend on the tab; a tab that is gone gives a
    // default value, a null pointer for the types used here.
    template <typename Value> Value get(const Value& (RepositoryController::*read)() const) const {
        const auto tab = tab_.lock();
        return tab ? ((*tab).*read)() : Value();
    }

    std::weak_ptr<RepositoryController> tab_;
};

} // namespace

// Finds the text the message editors start with. Git's own message files come first, in the order
// listed, and the first one that can be read and is not empty wins; with both SQUASH_MSG and
// MERGE_MSG present the squash message is used. The stored draft comes last, and without a
// worktree configuration the message is empty.
QString RepositoryController::preparedCommitMessage() const {
    if (!settings_.gitModule)
        return QString();
    // The worktree's own git directory where there is one, since a linked worktree has its merge
    // or rebase to itself.
    const QString gitDir = settings_.gitModule->worktreeOrCommonGitDir();
    for (const QString& name : {QStringLiteral("SQUASH_MSG"), QStringLiteral("MERGE_MSG"),
                                QStringLiteral("rebase-apply/final-commit")}) {
        // Returned as git wrote it: comment lines and line endings stay.
        if (const auto bytes = FileManager::readRegularFile(gitDir + QLatin1Char('/') + name))
            if (const QString text = QString::fromUtf8(*bytes); !text.isEmpty())
                return text;
    }
    return settings_.worktreeConfig ? settings_.worktreeConfig->draftMessage() : QString();
}

// False until the local changes have been made, as the switch lives in their layout menu. The
// refresh and the file status refresh ask here before they read.
bool RepositoryController::showIgnoredFiles() const {
    return commitController_ && commitController_->layoutMenu().showIgnoredFiles();
}

// A short form that fetches the commit if it is not loaded and moves the keyboard focus to the
// list. It does nothing before a store exists, as the hash could not be turned into a handle.
void RepositoryController::selectRevision(const Sha& sha) {
    if (commitStore_)
        selectRevisionHandles({commitStore_->oidHandle(sha)}, true, true);
}

void RepositoryController::selectStaleLocalBranches() {
    if (const auto bar = sidebarController(); bar && bar->selection())
        bar->selection()->selectStaleLocalBranches();
}

// Rows without an item are passed over, so the result can hold fewer items than rows were given:
// rows 2 and 99, with nothing at 99, give one item. An empty optional means that there is no
// sidebar or no outline view, not that nothing was found.
std::optional<TabViews::SidebarRowItems>
RepositoryController::sidebarItemsAtRows(const QList<int>& rows) const {
    const auto bar = sidebarController();
    if (!bar || !bar->outlineView())
        return std::nullopt;
    SidebarRows lookup(*bar);
    SidebarRowItems found{.outlineView = bar->outlineView(), .items = {}};
    for (int row : rows)
        if (SidebarItemPtr item = lookup.itemAtRow(row))
            found.items.push_back(std::move(item));
    return found;
}

// Null until localChangesView() has made the commit controller; asking here does not make it.
TabLocalChanges* RepositoryController::localChanges() const {
    return commitController_.get();
}

void RepositoryController::resetCommitView() {
    if (commitController_)
        commitController_->clearCommittedMessage();
}

// False tells the caller that there is no pane and nothing was shown.
bool RepositoryController::showInDetailsPane(std::shared_ptr<const RevisionDiffTarget> target) {
    RevisionDetailsController* details = revisionDetailsController();
    if (!details)
        return false;
    details->show(settings_.gitModule, std::move(target), std::nullopt);
    return true;
}

// The neighbours

QWidget* RepositoryController::localChangesView() {
    // Made on first use. The host gets a weak pointer to this tab, so a shared_ptr must own the
    // controller by now. The message is set right here because updateRepositoryStatus() and
    // openRepository() pass over editors that do not exist.
    if (!commitController_) {
        commitController_ =
            std::make_unique<CommitController>(std::make_shared<TabCommitHost>(weak_from_this()));
        commitController_->messageEditors().setMessage(preparedCommitMessage());
    }
    return commitController_->view();
}

void RepositoryController::focusLocalChanges(bool focusMessage) {
    // This call is also what creates commitController_, so it has to come before the uses below.
    if (!localChangesView())
        return;
    commitController_->stageFileViewController().focusFileList();
    // Comes after the file list took the focus, so that the message field has it in the end.
    if (focusMessage)
        commitController_->messageTextView()->setFocus();
}

// Needs an open repository, since the draft is stored with that repository's settings.
void RepositoryController::saveCommitMessageDraft() {
    if (commitController_ && settings_.gitModule)
        commitController_->messageEditors().saveTypedDraft();
}

void RepositoryController::showCommitInRevisionDetails(const Sha& sha) {
    if (RevisionDetailsController* details = revisionDetailsController(); details && settings_.gitModule)
        details->show(settings_.gitModule, RevisionDiffTarget::fromSelection({sha}), std::nullopt);
}

void RepositoryController::selectFileInRevisionDetails(const QString& path) {
    if (RevisionDetailsController* details = revisionDetailsController(); details && details->target())
        details->selectFileInChangesTab(path);
}

// Shows the target again with the module and file that the pane already has, so that it is drawn
// anew without a change of what is selected. An empty pane stays empty.
void RepositoryController::updateRevisionDetails() {
    if (RevisionDetailsController* details = revisionDetailsController(); details && details->target())
        details->show(details->gitModule(), details->target(), details->fileToSelect());
}

void RepositoryController::copyRevisionSha(const std::vector<Revision>& revisions) {
    copyToPasteboard(revisionIdLines(revisions));
}

void RepositoryController::copyRevisionInfo(const std::vector<Revision>& revisions) {
    copyToPasteboard(revisionSummaryLines(revisions));
}

namespace {

// The history counts rows in 64 bits, while Qt's item views number them with int.
QList<int> tableRows(const std::vector<int64_t>& rows) {
    QList<int> list;
    for (const int64_t row : rows)
        list.append(static_cast<int>(row));
    return list;
}

} // namespace

void RepositoryController::deleteRevisionRows(const std::vector<int64_t>& rows) {
    // The table's controller does not exist before the views are made, and the request is then
    // dropped. The same holds for the other row actions below.
    if (RevisionTableController* table = parts_->contentViews.revisionTableController())
        table->deleteRows(tableRows(rows));
}

void RepositoryController::toggleRevisionPopup(const std::vector<int64_t>& rows) {
    if (RevisionTableController* table = parts_->contentViews.revisionTableController())
        table->toggleRevisionPopUp(tableRows(rows));
}

void RepositoryController::openRevisionsInWindow(const std::vector<int64_t>& rows) {
    if (RevisionTableController* table = parts_->contentViews.revisionTableController())
        table->openRevisionInSeparateWindow(tableRows(rows));
}

void RepositoryController::collapseRevisionRow(int64_t row) {
    if (RevisionTableController* table = parts_->contentViews.revisionTableController())
        table->collapseMergeOrSelectChild(static_cast<int>(row));
}

void RepositoryController::expandRevisionRow(int64_t row) {
    if (RevisionTableController* table = parts_->contentViews.revisionTableController())
        table->expandMerge(static_cast<int>(row));
}

void RepositoryController::applyStash(const StashRevision& stash) {
    if (const auto& apply = commands_->tab.applyStash)
        apply(*this, windowSheetHost(), stash.sha(), false);
}

// The revision is copied into a shared pointer, because a sheet can stay open after the caller's
// reference has ended.
void RepositoryController::checkoutRevision(const Revision& revision) {
    if (const auto& show = commands_->tab.showCheckoutRevisionSheet)
        show(*this, windowSheetHost(), std::make_shared<const Revision>(revision), revision.sha());
}

// Chooses by the actual type of the reference. A local branch is checked out, a remote branch goes
// to the tracking command, and anything else, such as a tag, does nothing, as does a branch whose
// command is not set.
void RepositoryController::checkoutBranch(const Reference& branch) {
    const TabCommandHooks& hooks = commands_->tab;
    if (const auto* local = dynamic_cast<const LocalBranch*>(&branch); local && hooks.checkoutBranch)
        hooks.checkoutBranch(*this, windowSheetHost(), *local);
    // A remote branch through the local branch that tracks it, or the track sheet.
    else if (const auto* remote = dynamic_cast<const RemoteBranch*>(&branch);
             remote && hooks.trackRemoteBranch)
        hooks.trackRemoteBranch(*this, windowSheetHost(), *remote);
}

UserDefaults& RepositoryController::userDefaults() const {
    return defaults();
}

// Delegation to the collaborators

void RepositoryController::reloadSettingsIfChanged() {
    // The settings are read first, because the draft state shown below depends on what is stored
    // in them.
    parts_->settingsUpdates.reloadSettingsIfChanged();
    // A draft that could not be written may have been written now.
    if (commitController_)
        commitController_->messageEditors().showDraftState();
}

std::shared_ptr<const RepositoryConfig>
RepositoryController::updateRepositoryConfig(const RepositoryConfigChange& modification) {
    return parts_->settingsUpdates.updateRepositoryConfig(modification);
}

std::shared_ptr<const WorktreeConfig>
RepositoryController::updateWorktreeConfig(const WorktreeConfigChange& modification) {
    return parts_->settingsUpdates.updateWorktreeConfig(modification);
}

void RepositoryController::updateCollapseState(std::shared_ptr<const CollapseState> state) {
    parts_->settingsUpdates.updateCollapseState(std::move(state));
}

void RepositoryController::toggleHideTags() {
    parts_->settingsUpdates.toggleHideTags();
}

void RepositoryController::toggleHideStashes() {
    parts_->settingsUpdates.toggleHideStashes();
}

void RepositoryController::toggleShowReflog() {
    // While the local changes are shown the same command switches the ignored files instead, and
    // the reflog mode stays as it was.
    if (commitController_ && isShowingLocalChanges()) {
        commitController_->layoutMenu().toggleShowIgnoredFiles();
        return;
    }
    showReflogInRevisionList = !showReflogInRevisionList;
    // Everything is read again, since the reflog changes which commits the history contains. The
    // data is read first when the commit list is on screen.
    refresh(Subdomain::all, std::nullopt, !isShowingLocalChanges());
}

void RepositoryController::toggleShowFirstParent() {
    parts_->settingsUpdates.toggleShowFirstParent();
}

std::optional<QString>
RepositoryController::parentRepositoryNameOf(const GitModule& module,
                                             const std::vector<RepositoryListEntry>& list) {
    return RepositoryTabNames::parentRepositoryNameOf(module, list);
}

std::optional<QString> RepositoryController::sameNamedWorktreePath(const GitModule& module) {
    return RepositoryTabNames::sameNamedWorktreePath(module);
}

void RepositoryController::startFsMonitor() {
    // Used by openRepository() once the new settings and store are in place, and again when
    // checkRepositoryGone() finds the repository back.
    parts_->changeWatcher.start();
}

void RepositoryController::stopFsMonitor() {
    parts_->changeWatcher.stop();
}

void RepositoryController::suspendFsMonitor() {
    parts_->changeWatcher.suspend();
}

void RepositoryController::resumeFsMonitor() {
    parts_->changeWatcher.resume();
}

bool RepositoryController::isFsMonitorActive() const {
    return parts_->changeWatcher.isActive();
}

Subdomain RepositoryController::subdomainForChanges(uint32_t changes, qsizetype pathCount) {
    return RepositoryChangeWatcher::subdomainForChanges(changes, pathCount);
}

void RepositoryController::gitDirectoryDidChange(uint32_t changes, const QStringList& paths) {
    parts_->changeWatcher.gitDirectoryDidChange(changes, paths);
}

void RepositoryController::tabDidBecomeSelected() {
    parts_->changeWatcher.tabDidBecomeSelected();
}

Subdomain RepositoryController::deferredSubdomains() const {
    return parts_->changeWatcher.deferredSubdomains();
}

std::vector<SkippedReference> RepositoryController::skippedReferences() const {
    // Each step can be missing: no data yet, no references in it, or references without a storage.
    // All of these count as nothing skipped.
    if (!repositoryData_ || !repositoryData_->references() ||
        !repositoryData_->references()->referenceStorage())
        return {};
    return repositoryData_->references()->referenceStorage()->skippedReferences();
}

NotificationBarController* RepositoryController::notificationBarController() const {
    return parts_->contentViews.notificationBarController();
}

void RepositoryController::selectRows(const std::vector<int64_t>& rows, bool makeFirstResponder) {
    parts_->selection.selectRows(rows, makeFirstResponder);
}

void RepositoryController::selectRevisions(const std::vector<Revision>& revisions, const CommitStore& store,
                                           bool makeFirstResponder) {
    parts_->selection.selectRevisions(revisions, store, makeFirstResponder);
}

void RepositoryController::selectRevisionHandles(const std::vector<OidHandle>& handles, bool fetchMissing,
                                                 bool makeFirstResponder) {
    // With fetchMissing set, commits that are not loaded are asked of the history loader through
    // the loadUntilCommits hook. The pages come back through reloadRevisionList(), which tries the
    // waiting handles again, so the selection may be made only after this call has returned.
    parts_->selection.selectRevisionHandles(handles, fetchMissing, makeFirstResponder);
}

void RepositoryController::selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                                          bool makeFirstResponder) {
    parts_->selection.selectRevision(sha, filePath, makeFirstResponder);
}

void RepositoryController::selectHead(bool makeFirstResponder) {
    parts_->selection.selectHead(makeFirstResponder);
}

void RepositoryController::selectRow(std::optional<int64_t> row, const Sha& sha,
                                     const std::optional<QString>& filePath, bool makeFirstResponder) {
    parts_->selection.selectRow(row, sha, filePath, makeFirstResponder);
}

void RepositoryController::selectNextSearchMatch(bool wrapAround) {
    parts_->selection.selectNextSearchMatch(wrapAround);
}

void RepositoryController::selectPreviousSearchMatch() {
    parts_->selection.selectPreviousSearchMatch();
}

void RepositoryController::showSelectedRevisionDetails() {
    parts_->selection.showSelectedRevisionDetails();
}

std::vector<int64_t> RepositoryController::selectedRevisionRows() const {
    return parts_->selection.selectedRevisionRows();
}

void RepositoryController::selectTableRows(const std::vector<int64_t>& rows) {
    parts_->selection.selectTableRows(rows);
}

void RepositoryController::showLocalChanges(bool focusMessage) {
    // The navigation comes back through its hooks for the local changes view and the focus, which
    // creates that view if it is shown for the first time.
    parts_->navigation.showLocalChanges(focusMessage);
}

void RepositoryController::showRevisionList(bool selectHead) {
    parts_->navigation.showRevisionList(selectHead);
}

void RepositoryController::showRevisionDetails() {
    parts_->navigation.showRevisionDetails();
}

void RepositoryController::setRevisionDetailsCollapsed(bool collapsed) {
    parts_->navigation.setRevisionDetailsCollapsed(collapsed);
}

bool RepositoryController::isRevisionDetailsCollapsed() const {
    return parts_->navigation.isRevisionDetailsCollapsed();
}

bool RepositoryController::isShowingLocalChanges() const {
    return parts_->navigation.isShowingLocalChanges();
}

void RepositoryController::showFindPanel() {
    parts_->navigation.showFindPanel();
}

void RepositoryController::fetchNextPage() {
    // Asked for by the commit list. The loaded page returns through reloadRevisionList(), where it
    // is recognized as an extension of the history shown.
    parts_->historyLoader.fetchNextPage();
}

void RepositoryController::fetchUntilSearchMatch(int64_t fromRow) {
    parts_->historyLoader.fetchUntilSearchMatch(fromRow);
}

void RepositoryController::cancelRevisionFetchJobs() {
    // Stops the loads that look for certain commits as well as the load of the next page.
    parts_->historyLoader.cancel();
}

const std::shared_ptr<Job>& RepositoryController::activeFetchRevisionsUntilShaJob() const {
    // A reference to the loader's own pointer, which changes when a load starts or ends. Copy it
    // to hold on to one job.
    return parts_->historyLoader.activeFetchRevisionsUntilShaJob();
}

const std::shared_ptr<Job>& RepositoryController::activeFetchRevisionsNextPageJob() const {
    return parts_->historyLoader.activeFetchRevisionsNextPageJob();
}

bool RepositoryController::handleRevisionTableKeyDown(const QKeyEvent& event) {
    // Closes a loop: the table's view calls this through the content views' hook, and tableKeys
    // answers by calling back into methods such as collapseRevisionRow() or checkoutBranch(). The
    // result tells the view whether the key was used.
    return parts_->tableKeys.handleKeyDown(event);
}

void RepositoryController::handleRevisionTableDoubleClick(int row) {
    parts_->tableKeys.handleDoubleClick(row);
}

Qt::DropAction RepositoryController::draggingEntered(QDragEnterEvent& event) {
    // The tab's view passes its drags to the same RepositoryFileDrop that these four methods use,
    // since load() receives it directly.
    return parts_->fileDrop.draggingEntered(event);
}

Qt::DropAction RepositoryController::draggingUpdated(QDragMoveEvent& event) {
    return parts_->fileDrop.draggingUpdated(event);
}

bool RepositoryController::prepareForDragOperation(QDropEvent& event) {
    return parts_->fileDrop.prepareForDragOperation(event);
}

bool RepositoryController::performDragOperation(QDropEvent& event) {
    return parts_->fileDrop.performDragOperation(event);
}
