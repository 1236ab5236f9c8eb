#include "Controllers/Repository/RepositoryController.h"

#include "Commands/RepositoryControllerCommands/RefreshRepositoryCommand.h"
#include "Platform/NotificationCenter.h"
#include "UI/NotificationNames.h"

RepositoryController::RepositoryController(std::shared_ptr<const GitModule> gitModule,
                                           std::shared_ptr<CommitStore> commitStore,
                                           NotificationCenter* center)
    : settings_(std::move(gitModule))
    , commitStore_(std::move(commitStore))
    , refreshRepositoryCommand_(std::make_shared<RefreshRepositoryCommand>())
    , center_(center ? center : &NotificationCenter::defaultCenter()) {}

RepositoryController::~RepositoryController() = default;

QString RepositoryController::tabName() const {
    if (parentRepositoryName)
        return *parentRepositoryName + QStringLiteral(": ") + repositoryName;
    return repositoryName;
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
