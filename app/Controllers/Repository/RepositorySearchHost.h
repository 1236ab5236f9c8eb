#pragma once

// What the tab's searches (the in-list search bar and the search tab) reach of the tab: its model, its
// commit list and its settings, through the tab's repository controller, held weakly.

#include <memory>

#include "UI/Search/SearchHost.h"

class RepositoryController;

class RepositorySearchHost : public SearchHost {
public:
    explicit RepositorySearchHost(std::weak_ptr<RepositoryController> controller)
        : controller_(std::move(controller)) {}

    std::shared_ptr<const GitModule> gitModule() const override;
    std::shared_ptr<const CommitStore> commitStore() const override;
    std::shared_ptr<const RepositoryData> repositoryData() const override;
    std::shared_ptr<RevisionsDataSource> revisionsDataSource() const override;
    std::shared_ptr<JobQueue> jobQueue() const override;
    // The details pane does not highlight text yet.
    void setCommitSummarySearchString(const std::optional<QString>&) override {}
    void focusCommitList() override;
    void showErrorSheet(const ResultError& error) override;
    void selectRevision(const Sha& sha, const std::optional<QString>& path) override;
    void selectRow(std::optional<int64_t> row, const Sha& sha, const std::optional<QString>& path) override;
    void selectRevisions(const std::vector<std::shared_ptr<const Revision>>& revisions,
                         const std::shared_ptr<const CommitStore>& commitStore) override;
    std::shared_ptr<const RepositoryConfig> repositoryConfig() const override;
    void repositoryConfigChanged(std::shared_ptr<const RepositoryConfig> config,
                                 std::optional<FileTime> updateTime) override;
    void selectNextSearchMatch(bool wrapAround) override;
    void selectPreviousSearchMatch() override;
    void cancelRevisionFetchJobs() override;

private:
    std::weak_ptr<RepositoryController> controller_;
};
