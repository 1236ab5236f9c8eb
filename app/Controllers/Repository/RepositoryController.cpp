#include "Controllers/Repository/RepositoryController.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Commands/RepositoryControllerCommands/RefreshFileStatusCommand.h"
#include "Commands/RepositoryControllerCommands/RefreshRepositoryCommand.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/NotificationBarController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/ThemedLine.h"
#include "Controls/ThemedSplitView.h"
#include "Jobs/Job.h"
#include "Models/GitModule.h"
#include "Models/RepositoryAliases.h"
#include "Models/RevisionDiffTarget.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Search/ContextSearchBarView.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/WindowManager/WindowManager.h"

namespace {

const QString contentSplitViewName = QStringLiteral("RepositoryController_ContentSplitView");

} // namespace

RepositoryController::RepositoryController(std::weak_ptr<SidebarController> sidebar, NotificationCenter* center,
                                           UserDefaults* defaults)
    : sidebar(std::move(sidebar))
    , revisionsDataSource_(RevisionsDataSource::create())
    , refreshRepositoryCommand_(std::make_shared<RefreshRepositoryCommand>())
    , center_(center ? center : &NotificationCenter::defaultCenter())
    , defaults_(defaults) {
    fsMonitorQueue_.setMaxThreadCount(1);
    refreshRepositoryCommand_->setUserDefaults(defaults_);
}

RepositoryController::RepositoryController(std::shared_ptr<const GitModule> gitModule,
                                           std::shared_ptr<CommitStore> commitStore,
                                           NotificationCenter* center)
    : RepositoryController(std::weak_ptr<SidebarController>(), center) {
    settings_.gitModule = std::move(gitModule);
    commitStore_ = std::move(commitStore);
}

RepositoryController::~RepositoryController() {
    stopFsMonitor();
    observers_.clear();
    delete view_.data();
    fsMonitorQueue_.waitForDone();
}

void RepositoryController::setUserDefaults(UserDefaults* defaults) {
    defaults_ = defaults;
    refreshRepositoryCommand_->setUserDefaults(defaults);
}

UserDefaults& RepositoryController::defaults() const {
    return defaults_ ? *defaults_ : UserDefaults::standard();
}

QString RepositoryController::tabName() const {
    if (parentRepositoryName)
        return *parentRepositoryName + QStringLiteral(": ") + repositoryName;
    return repositoryName;
}

std::optional<QString>
RepositoryController::parentRepositoryNameOf(const GitModule& module,
                                             const std::vector<RepositoryListEntry>& repositoryList) {
    if (module.parentRepoPath())
        return RepositoryNames::parentName(*module.parentRepoPath(), repositoryList);
    if (!module.worktreeGitDir())
        return std::nullopt;
    // The main repository: the folder holding its ".git", or a bare repository's own folder.
    const QString& common = module.commonGitDir();
    if (RepositoryNames::lastComponent(common) != QStringLiteral(".git"))
        return RepositoryNames::lastComponent(common);
    return RepositoryNames::parentName(QDir::cleanPath(common + QStringLiteral("/..")), repositoryList);
}

std::optional<QString> RepositoryController::sameNamedWorktreePath(const GitModule& module) {
    const QString name = RepositoryNames::lastComponent(module.path());
    const QDir worktrees(module.commonGitDir() + QStringLiteral("/worktrees"));
    if (!worktrees.exists())
        return std::nullopt;
    for (const QString& entry : worktrees.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(worktrees.filePath(entry + QStringLiteral("/gitdir")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString gitFile = QString::fromUtf8(file.readAll()).trimmed();
        if (gitFile.isEmpty())
            continue;
        const QString absolute = gitFile.startsWith(QLatin1Char('/'))
                                     ? gitFile
                                     : worktrees.filePath(entry + QLatin1Char('/') + gitFile);
        const QString folder = QFileInfo(QDir::cleanPath(absolute)).path();
        if (folder == QDir::cleanPath(module.path()))
            continue;
        if (RepositoryNames::lastComponent(folder) == name)
            return folder;
    }
    return std::nullopt;
}

bool RepositoryController::repositoryStateKindChanged(const RepositoryStatus* old,
                                                      const RepositoryStatus* fresh) {
    if (!old || !fresh)
        return false;
    return old->repositoryState().kind() != fresh->repositoryState().kind();
}

void RepositoryController::updateRepositoryNames(const std::vector<RepositoryListEntry>& repositoryList) {
    const auto& module = settings_.gitModule;
    if (!module)
        return;
    const std::optional<QString> parent = parentRepositoryNameOf(*module, repositoryList);
    if (!parent) {
        // A tab switched from a submodule or a worktree to an ordinary repository has no parent any more.
        parentRepositoryName.reset();
        RepositoryListEntry entry{module->path(), std::nullopt};
        for (const RepositoryListEntry& listed : repositoryList)
            if (QDir::cleanPath(listed.path) == QDir::cleanPath(entry.path))
                entry = listed;
        repositoryName = RepositoryNames::repositoryName(entry, repositoryList);
        return;
    }
    parentRepositoryName = parent;
    QStringList sameNamed;
    if (module->worktreeGitDir())
        if (const auto other = sameNamedWorktreePath(*module))
            sameNamed.push_back(*other);
    repositoryName = RepositoryNames::nestedName(module->path(), sameNamed);
}

QString RepositoryController::windowTitle() const {
    return RepositoryNames::windowTitle(
        parentRepositoryName, repositoryName.isEmpty() ? std::nullopt : std::optional(repositoryName));
}

void RepositoryController::refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select,
                                   bool dataFirst) {
    invalidatedSubdomains.insert(subdomain);
    cancelCommitPageLoads();
    std::vector<OidHandle> required;
    if (const auto handle = lastVisibleRowHandle())
        required.push_back(*handle);
    if (const auto handle = lastSelectedRowHandle())
        required.push_back(*handle);
    if (select) {
        for (const auto& commit : select->commits) {
            if (const auto* handle = std::get_if<OidHandle>(&commit))
                required.push_back(*handle);
            else if (commitStore_)
                required.push_back(commitStore_->oidHandle(std::get<Sha>(commit)));
        }
    }
    refreshRepositoryCommand_->execute(shared_from_this(), std::move(required), std::move(select), dataFirst);
}

void RepositoryController::updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status) {
    // A merge or a rebase began or ended: the draft belongs to the old state, git's message to the new.
    if (repositoryStatus_ && settings_.gitModule && commitController_ &&
        repositoryStateKindChanged(repositoryStatus_.get(), status.get())) {
        WorktreeConfig::saveDraftMessage(QString(), settings_);
        commitController_->setMessage(preparedCommitMessage());
    }
    repositoryStatus_ = std::move(status);
    if (const auto bar = sidebar.lock())
        bar->update(repositoryStatus_);
    repositoryStatusDidChange();
    setWorkingDirectoryDirty(repositoryStatus_ && repositoryStatus_->changedFilesCount() > 0);
    center_->post(NotificationName::repositoryStatusUpdated(), notificationSender());
}

void RepositoryController::reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                              const std::optional<RevisionContextSearch>& contextSearch,
                                              const std::optional<RevisionSelectionRequest>& select) {
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue || !settings_.gitModule || !commitStore_ || !data)
        return;
    RevisionSelectionRequest restore;
    if (select) {
        restore = *select;
    } else {
        const std::vector<int64_t> selected = selectedTableRows();
        const auto& graph = revisionsDataSource_->visualGraph();
        restore.head = selected.empty();
        for (const int64_t row : selected)
            if (row < graph->rowCount())
                restore.commits.emplace_back(graph->oidHandle(row));
    }

    const std::shared_ptr<const RepositoryData> previous = std::exchange(repositoryData_, data);
    if (FsMonitor* monitor = fsMonitor(); monitor && (!previous || previous->submodules() != data->submodules()))
        monitor->setSubmodules(*settings_.gitModule, data->submodules()->items());

    if (data != previous) {
        const bool pageExtended = previous && previous->revisionStorage() != data->revisionStorage() &&
                                  previous->revisionStorage()->timestamp() == data->revisionStorage()->timestamp() &&
                                  previous->references() == data->references() &&
                                  previous->stashes() == data->stashes();
        if (pageExtended) {
            revisionsDataSource_->updateRevisions(data->revisionStorage(), contextSearch);
            if (contextSearchBarView_)
                contextSearchBarView_->setMatchesCount(
                    contextSearch ? static_cast<int64_t>(contextSearch->matches.size()) : 0, !contextSearch);
        } else {
            revisionsDataSource_->reload(
                RevisionsDataSource::contentsOf(*data, queue, settings_.gitModule, commitStore_));
            followTableSelection();
            const std::vector<int64_t> rows = rowsToSelect(restore);
            if (rows.empty() && revisionsDataSource_->rowCount() > 0)
                selectTableRows({0}, false);
            else if (rows == selectedTableRows())
                showSelectedRevisionDetails();
            else
                selectTableRows(rows, select.has_value());
            cancelCommitPageLoads();
        }
    }

    if (const auto bar = sidebar.lock()) {
        bar->navigation().updateRepositoryTitle(parentRepositoryName, repositoryName, settings_.gitModule->path());
        bar->update(repositoryData_);
    }
    updatePullPushBadges();
    repositoryDataDidChange(select);
    center_->post(NotificationName::repositoryDataUpdated(), notificationSender());
}

void RepositoryController::setWorkingDirectoryDirty(bool dirty) {
    const bool changed = dirty != isWorkingDirectoryDirty_;
    isWorkingDirectoryDirty_ = dirty;
    if (!defaults().boolForKey(QStringLiteral("disableAutomaticStatusUpdate")))
        updateTabDirtyIndicator();
    if (changed && windowController_)
        windowController_->setWorkingDirectoryDirty(dirty);
    workingDirectoryDirtyDidChange();
}

void RepositoryController::updateTabDirtyIndicator() {
    if (windowController_)
        windowController_->updateTabColorLabel(
            isWorkingDirectoryDirty_ && !defaults().boolForKey(QStringLiteral("disableAutomaticStatusUpdate")));
}

QString RepositoryController::monitoredPath() const {
    return settings_.gitModule ? settings_.gitModule->path() : QString();
}

void RepositoryController::startFsMonitor() {
    if (isFsMonitorActive_ || !settings_.gitModule || !isWindowVisible())
        return;
    isFsMonitorActive_ = true;
    watchedMonitor_ = fsMonitor();
    if (!watchedMonitor_)
        return;
    fsMonitorQueue_.start([monitor = watchedMonitor_, module = settings_.gitModule] {
        if (auto result = monitor->watch(*module); !result)
            TARN_LOG_ERROR("Can't watch git directory: {}", result.error().description());
    });
}

void RepositoryController::stopFsMonitor() {
    if (!isFsMonitorActive_ || !settings_.gitModule)
        return;
    isFsMonitorActive_ = false;
    FsMonitor* monitor = std::exchange(watchedMonitor_, nullptr);
    if (!monitor)
        return;
    fsMonitorQueue_.start([monitor, module = settings_.gitModule] {
        if (auto result = monitor->unwatch(*module); !result)
            TARN_LOG_ERROR("Can't unwatch git directory: {}", result.error().description());
    });
}

void RepositoryController::suspendFsMonitor() {
    stopFsMonitor();
}

void RepositoryController::resumeFsMonitor() {
    if (isFsMonitorActive_ || !settings_.gitModule)
        return;
    startFsMonitor();
    if (isFsMonitorActive_)
        refresh(Subdomain::all, std::nullopt, true);
}

Subdomain RepositoryController::subdomainForChanges(uint32_t changes, qsizetype pathCount) {
    Subdomain options;
    if (changes & BT_FS_CHANGE_CONFIG)
        options.insert(
            {Subdomain::gitFlowSettings, Subdomain::bugTrackerSettings, Subdomain::customCommands});
    if (changes & BT_FS_CHANGE_HEAD)
        options.insert({Subdomain::head, Subdomain::worktrees, Subdomain::references});
    if (changes & (BT_FS_CHANGE_REFS | BT_FS_CHANGE_REFTABLE))
        options.insert({Subdomain::head, Subdomain::revisions, Subdomain::stashes, Subdomain::worktrees,
                        Subdomain::references});
    if (changes & BT_FS_CHANGE_OPERATION_STATE)
        options.insert(Subdomain::repositoryStatus);
    if (changes & BT_FS_CHANGE_INDEX)
        options.insert(Subdomain::repositoryStatusAndChangedFiles);
    if ((changes & BT_FS_CHANGE_WORKTREE) && pathCount > maxPathsForFileStatusRefresh)
        options.insert(Subdomain::repositoryStatusAndChangedFiles);
    return options;
}

void RepositoryController::gitDirectoryDidChange(uint32_t changes, const QStringList& paths) {
    Subdomain options = subdomainForChanges(changes, paths.size());
    const bool fewFiles =
        (changes & BT_FS_CHANGE_WORKTREE) && !paths.isEmpty() && paths.size() <= maxPathsForFileStatusRefresh;
    if (!isSelectedTab()) {
        // Nothing re-reads these parts until the tab is selected again; a per-file update would apply
        // to a status that is read whole by then anyway.
        if (fewFiles)
            options.insert(Subdomain::repositoryStatusAndChangedFiles);
        deferredSubdomains_.insert(options);
        return;
    }
    if (!options.isEmpty()) {
        TARN_LOG_INFO("fs-mon: invalidateAndRefresh {}", options.debugDescription());
        refresh(options, std::nullopt, true);
    }
    if (fewFiles)
        refreshFileStatus(paths);
}

void RepositoryController::tabDidBecomeSelected() {
    const Subdomain deferred = std::exchange(deferredSubdomains_, Subdomain());
    if (!deferred.isEmpty())
        refresh(deferred, std::nullopt, true);
}

void RepositoryController::refreshFileStatus(const QStringList& paths) {
    RefreshFileStatusCommand().execute(shared_from_this(), paths);
}

void RepositoryController::openRepository(std::shared_ptr<const GitModule> module) {
    if (!module)
        return;
    stopFsMonitor();
    std::vector<std::shared_ptr<CommitStore>> storesInUse;
    if (WindowManager* manager = windowController_ ? windowController_->windowManager() : nullptr)
        for (TarnWindowController* window : manager->managedWindows())
            if (const auto& other = window->tabRepositoryController(); other && other->commitStore_)
                storesInUse.push_back(other->commitStore_);
    std::shared_ptr<CommitStore> store = CommitStore::forModule(*module, storesInUse);
    // The old snapshot's commit handles belong to the old store.
    if (commitStore_ && commitStore_ != store) {
        repositoryData_.reset();
        revisionsDataSource_->clear();
    }
    settings_.gitModule = std::move(module);
    settings_.repositoryConfig.reset();
    settings_.worktreeConfig.reset();
    reloadSettingsIfChanged();
    commitStore_ = std::move(store);
    startFsMonitor();
    updateRepositoryNames();
    updateTabDirtyIndicator();
    if (commitController_)
        commitController_->setMessage(preparedCommitMessage());
}

void RepositoryController::refresh(Subdomain subdomain) {
    refresh(subdomain, std::nullopt, isRevisionListShown());
}

void RepositoryController::setWindowController(TarnWindowController* windowController) {
    windowController_ = windowController;
}

TarnWindowController* RepositoryController::windowController() const {
    return windowController_.data();
}

std::shared_ptr<JobQueue> RepositoryController::jobQueue() const {
    return windowController_ ? windowController_->jobQueue() : nullptr;
}

void RepositoryController::showErrorSheet(const ResultError& error) {
    if (windowController_)
        windowController_->showErrorSheet(error);
}

bool RepositoryController::closeTabsIfRepositoryMissing() {
    WindowManager* manager = windowController_ ? windowController_->windowManager() : nullptr;
    return manager && settings_.gitModule && manager->closeTabsIfRepositoryMissing(*settings_.gitModule);
}

bool RepositoryController::isSelectedTab() const {
    if (!windowController_)
        return false;
    if (WindowManager* manager = windowController_->windowManager())
        return manager->host().selectedWindow(*windowController_) == windowController_.data();
    return view_ && view_->isVisible();
}

bool RepositoryController::isWindowVisible() const {
    if (!windowController_)
        return false;
    if (WindowManager* manager = windowController_->windowManager())
        return manager->host().isVisible(*windowController_);
    return view_ && view_->isVisible();
}

void RepositoryController::updateRepositoryNames() {
    const auto& module = settings_.gitModule;
    if (!module)
        return;
    // The repositories the application shows, with the names the user gave them.
    std::vector<RepositoryListEntry> list;
    auto add = [&](const GitModule& shown) {
        if (shown.parentRepoPath() || shown.worktreeGitDir())
            return;
        for (const RepositoryListEntry& entry : list)
            if (QDir::cleanPath(entry.path) == QDir::cleanPath(shown.path()))
                return;
        list.push_back({shown.path(), RepositoryAliases::shared().alias(shown.path())});
    };
    add(*module);
    if (WindowManager* manager = windowController_ ? windowController_->windowManager() : nullptr)
        for (TarnWindowController* window : manager->managedWindows())
            if (window->gitModule())
                add(*window->gitModule());
    updateRepositoryNames(list);
    if (windowController_)
        windowController_->repositoryNamesDidChange();
}

void RepositoryController::updateRepositoryInfo() {
    updateRepositoryNames();
    if (const auto bar = sidebar.lock())
        bar->navigation().updateRepositoryTitle(
            parentRepositoryName, repositoryName.isEmpty() ? std::nullopt : std::optional(repositoryName),
            settings_.gitModule ? std::optional(settings_.gitModule->path()) : std::nullopt);
}

void RepositoryController::updatePullPushBadges() {
    if (!windowController_)
        return;
    std::optional<UpstreamCounts> counts;
    if (repositoryData_) {
        if (const auto& active = repositoryData_->references()->activeBranch()) {
            const auto& cache = repositoryData_->upstreamStatus()->upstreamStatusCache();
            if (const auto found = cache.constFind(active->fullReference()); found != cache.constEnd())
                counts = UpstreamCounts{found->behind, found->ahead};
        }
    }
    windowController_->setUpstreamCounts(counts);
}

std::vector<SubmoduleUpdateEntry> RepositoryController::submodulesToUpdateOnCheckout() const {
    if (!repositoryData_ || !repositoryStatus_)
        return emptySubmoduleUpdateList();
    const std::vector<Submodule>& submodules = repositoryData_->submodules()->items();
    if (submodules.empty() || !defaults().boolForKey(QStringLiteral("updateSubmodulesOnCheckout")))
        return emptySubmoduleUpdateList();
    auto changed = [&](const QString& path) {
        auto inList = [&](const RepositoryStatus::ChangedFiles& files) {
            return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file->path() == path; });
        };
        return inList(repositoryStatus_->staged()) || inList(repositoryStatus_->unstaged());
    };
    std::vector<SubmoduleUpdateEntry> entries;
    for (const Submodule& submodule : submodules)
        entries.push_back({submodule.path(), submodule.isActive(), changed(submodule.path())});
    return entries;
}

const std::vector<SubmoduleUpdateEntry>& RepositoryController::emptySubmoduleUpdateList() {
    static const std::vector<SubmoduleUpdateEntry> empty;
    return empty;
}

std::vector<OidHandle> RepositoryController::addedRevisionHandles(uint64_t range, uint64_t count,
                                                                  const RevisionStorage& storage) {
    constexpr uint64_t indexMask = (uint64_t(1) << 23) - 1;
    const uint64_t start = range & indexMask;
    const uint64_t end = std::min<uint64_t>((range >> 32) & indexMask, storage.handles().size());
    std::vector<OidHandle> handles;
    for (uint64_t index = std::min(start + count, end); index < end; ++index)
        handles.push_back(storage.handles()[index]);
    return handles;
}

QString RepositoryController::preparedCommitMessage() const {
    if (!settings_.gitModule)
        return QString();
    const QString gitDir = settings_.gitModule->worktreeOrCommonGitDir();
    for (const QString& name : {QStringLiteral("SQUASH_MSG"), QStringLiteral("MERGE_MSG"),
                                QStringLiteral("rebase-apply/final-commit")}) {
        QFile file(gitDir + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            if (const QString text = QString::fromUtf8(file.readAll()).trimmed(); !text.isEmpty())
                return text;
    }
    return QString();
}
