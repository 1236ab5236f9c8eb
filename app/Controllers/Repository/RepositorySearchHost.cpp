#include "Controllers/Repository/RepositorySearchHost.h"

#include "Controllers/Repository/RepositoryController.h"

std::shared_ptr<const GitModule> RepositorySearchHost::gitModule() const {
    const auto controller = controller_.lock();
    return controller ? controller->gitModule() : nullptr;
}

std::shared_ptr<const CommitStore> RepositorySearchHost::commitStore() const {
    const auto controller = controller_.lock();
    return controller ? controller->commitStore() : nullptr;
}

std::shared_ptr<const RepositoryData> RepositorySearchHost::repositoryData() const {
    const auto controller = controller_.lock();
    return controller ? controller->repositoryData() : nullptr;
}

std::shared_ptr<RevisionsDataSource> RepositorySearchHost::revisionsDataSource() const {
    const auto controller = controller_.lock();
    return controller ? controller->revisionsDataSource() : nullptr;
}

std::shared_ptr<JobQueue> RepositorySearchHost::jobQueue() const {
    const auto controller = controller_.lock();
    return controller ? controller->jobQueue() : nullptr;
}

void RepositorySearchHost::focusCommitList() {
    if (const auto controller = controller_.lock(); controller && controller->tableView())
        controller->tableView()->setFocus();
}

void RepositorySearchHost::showErrorSheet(const ResultError& error) {
    if (const auto controller = controller_.lock())
        controller->showErrorSheet(error);
}

void RepositorySearchHost::selectRevision(const Sha& sha, const std::optional<QString>& path) {
    if (const auto controller = controller_.lock())
        controller->selectRevision(sha, path, false);
}

void RepositorySearchHost::selectRow(std::optional<int64_t> row, const Sha& sha,
                                     const std::optional<QString>& path) {
    if (const auto controller = controller_.lock())
        controller->selectRow(row, sha, path, false);
}

void RepositorySearchHost::selectRevisions(const std::vector<std::shared_ptr<const Revision>>& revisions,
                                           const std::shared_ptr<const CommitStore>& commitStore) {
    const auto controller = controller_.lock();
    if (!controller || !commitStore)
        return;
    std::vector<Revision> selected;
    selected.reserve(revisions.size());
    for (const auto& revision : revisions)
        if (revision)
            selected.push_back(*revision);
    controller->selectRevisions(selected, *commitStore, false);
}

std::shared_ptr<const RepositoryConfig> RepositorySearchHost::repositoryConfig() const {
    const auto controller = controller_.lock();
    return controller ? controller->repositoryConfig() : nullptr;
}

void RepositorySearchHost::repositoryConfigChanged(std::shared_ptr<const RepositoryConfig> config,
                                                   std::optional<FileTime> updateTime) {
    if (const auto controller = controller_.lock()) {
        controller->settings().repositoryConfig = std::move(config);
        controller->settings().repositoryConfigUpdateTime = updateTime;
    }
}

void RepositorySearchHost::selectNextSearchMatch(bool wrapAround) {
    if (const auto controller = controller_.lock())
        controller->selectNextSearchMatch(wrapAround);
}

void RepositorySearchHost::selectPreviousSearchMatch() {
    if (const auto controller = controller_.lock())
        controller->selectPreviousSearchMatch();
}

void RepositorySearchHost::cancelRevisionFetchJobs() {
    if (const auto controller = controller_.lock())
        controller->cancelRevisionFetchJobs();
}
