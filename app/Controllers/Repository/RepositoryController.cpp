#include "Controllers/Repository/RepositoryController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Commands/RepositoryControllerCommands/RefreshFileStatusCommand.h"
#include "Commands/RepositoryControllerCommands/RefreshRepositoryCommand.h"
#include "Controls/ThemedSplitView.h"
#include "Jobs/Job.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Search/ContextSearchBarView.h"
#include "UI/Sidebar/SidebarController.h"

RepositoryController::RepositoryController(std::shared_ptr<const GitModule> gitModule,
                                           std::shared_ptr<CommitStore> commitStore,
                                           NotificationCenter* center)
    : revisionsDataSource_(RevisionsDataSource::create())
    , settings_(std::move(gitModule))
    , commitStore_(std::move(commitStore))
    , refreshRepositoryCommand_(std::make_shared<RefreshRepositoryCommand>())
    , center_(center ? center : &NotificationCenter::defaultCenter()) {
    fsMonitorQueue_.setMaxThreadCount(1);
}

RepositoryController::~RepositoryController() {
    stopFsMonitor();
    fsMonitorQueue_.waitForDone();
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

void RepositoryController::reloadSettingsIfChanged() {
    if (settings_.gitModule)
        settings_.reloadSettingsIfChanged();
}

void RepositoryController::updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status) {
    repositoryStatus_ = std::move(status);
    repositoryStatusDidChange();
    setWorkingDirectoryDirty(repositoryStatus_ && repositoryStatus_->changedFilesCount() > 0);
    center_->post(NotificationName::repositoryStatusUpdated(), this);
}

void RepositoryController::reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                              const std::optional<RevisionSelectionRequest>& select) {
    repositoryData_ = std::move(data);
    repositoryDataDidChange(select);
    center_->post(NotificationName::repositoryDataUpdated(), this);
}

void RepositoryController::setWorkingDirectoryDirty(bool dirty) {
    isWorkingDirectoryDirty_ = dirty;
    workingDirectoryDirtyDidChange();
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
