#pragma once

// What the tab's searches (the in-list search bar and the search tab) reach of the tab: its model, its
// settings and its commit list view, read through const references, and the selections, the job queue
// and the error sheets through hooks into the tab's controller. Everything answers nothing and does
// nothing once the controller is gone (the model's lifetime).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "UI/Search/SearchHost.h"

class RepositorySearchHost : public SearchHost {
public:
    // What only the tab's controller can do; each is called while the controller lives.
    struct Hooks {
        std::function<std::shared_ptr<JobQueue>()> jobQueue;
        std::function<void(const ResultError&)> showErrorSheet;
        // The selections in the commit list, none of them taking the keyboard focus: a commit (with a file
        // of its changes), a row (none: the commit without a row), the first rows of revisions of a store.
        std::function<void(const Sha& sha, const std::optional<QString>& path)> selectRevision;
        std::function<void(std::optional<int64_t> row, const Sha& sha, const std::optional<QString>& path)>
            selectRow;
        std::function<void(const std::vector<Revision>& revisions, const CommitStore& store)> selectRevisions;
        std::function<void(bool wrapAround)> selectNextSearchMatch;
        std::function<void()> selectPreviousSearchMatch;
        std::function<void()> cancelRevisionFetchJobs;
        // The commit details highlight the matches of a commit message search.
        std::function<void(const std::optional<QString>& searchString)> setCommitSummarySearchString;
        // The search tab stored the repository's settings file: the tab's settings take the new snapshot.
        std::function<void(std::shared_ptr<const RepositoryConfig> config,
                           std::optional<FileTime> updateTime)>
            repositoryConfigChanged;
    };

    // Made while the tab's controller lives, which the model's lifetime then follows.
    RepositorySearchHost(const RepositoryModelState& model, const RepositorySettings& settings,
                         const RepositoryViewHandles& views, Hooks hooks);

    std::shared_ptr<const GitModule> gitModule() const override;
    std::shared_ptr<const CommitStore> commitStore() const override;
    std::shared_ptr<const RepositoryData> repositoryData() const override;
    std::shared_ptr<RevisionsDataSource> revisionsDataSource() const override;
    std::shared_ptr<JobQueue> jobQueue() const override;
    void setCommitSummarySearchString(const std::optional<QString>& searchString) override;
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
    const RepositoryModelState& model_;
    const RepositorySettings& settings_;
    const RepositoryViewHandles& views_;
    std::weak_ptr<const void> lifetime_;
    Hooks hooks_;
};
