#pragma once

// A repository tab without a window: its own job queue, error sheets recorded instead of shown.

#include <memory>
#include <string>
#include <vector>

#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Repository/RepositoryRefresh.h"
#include "Jobs/JobQueue.h"
#include "RefreshTestSupport.h"

namespace tarn::test {

class TestRepositoryController : public RepositoryController {
public:
    TestRepositoryController(std::shared_ptr<const GitModule> gitModule,
                             std::shared_ptr<CommitStore> commitStore, NotificationCenter* center)
        : RepositoryController(std::move(gitModule), std::move(commitStore), center)
        , queue_(JobQueue::create()) {
        repositoryName = QStringLiteral("repo");
    }

    std::shared_ptr<JobQueue> jobQueue() const override { return queue_; }
    void showErrorSheet(const ResultError& error, std::optional<ErrorSuggestion> = std::nullopt) override {
        errors.push_back(error);
    }
    bool closeTabsIfRepositoryMissing() override { return repositoryMissing; }
    bool isSelectedTab() const override { return selected; }
    // Recomputes the status of a few changed files, as a report of the file-system monitor does.
    using RepositoryController::refreshFileStatus;
    // Recorded in refreshes, then done.
    using RepositoryController::refresh;
    void refresh(Subdomain subdomains, std::optional<RevisionSelectionRequest> select,
                 bool dataFirst) override {
        refreshes.push_back({subdomains, select});
        RepositoryController::refresh(subdomains, std::move(select), dataFirst);
    }

    struct RefreshRequest {
        Subdomain subdomains;
        std::optional<RevisionSelectionRequest> select;
    };
    // Every refresh asked of the tab, in order.
    std::vector<RefreshRequest> refreshes;

    std::vector<ResultError> errors;
    bool repositoryMissing = false;
    bool selected = true;
    int dataUpdates = 0;
    int statusUpdates = 0;

protected:
    void repositoryDataDidChange(const std::optional<RevisionSelectionRequest>&) override { ++dataUpdates; }
    void repositoryStatusDidChange() override { ++statusUpdates; }

private:
    std::shared_ptr<JobQueue> queue_;
};

} // namespace tarn::test
