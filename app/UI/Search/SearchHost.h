#pragma once

// What the search tab and the context search bar need of their repository tab. The tab's repository
// controller implements it (or an adapter over it); tests use a small fake. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/RepositoryConfig.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/ResultError.h"
#include "Models/Revision.h"
#include "Models/Sha.h"

class JobQueue;
class RevisionsDataSource;

class SearchHost {
public:
    virtual ~SearchHost() = default;

    // The open repository; a search needs all three.
    virtual std::shared_ptr<const GitModule> gitModule() const = 0;
    virtual std::shared_ptr<const CommitStore> commitStore() const = 0;
    virtual std::shared_ptr<const RepositoryData> repositoryData() const = 0;
    // The commit list's data source (marks, context search, visible rows).
    virtual std::shared_ptr<RevisionsDataSource> revisionsDataSource() const = 0;
    // The tab's job queue; none while the tab has no window.
    virtual std::shared_ptr<JobQueue> jobQueue() const = 0;

    // The commit summary highlights this text (none: nothing) and is shown again.
    virtual void setCommitSummarySearchString(const std::optional<QString>& searchString) = 0;
    // The keyboard focus moves to the commit list.
    virtual void focusCommitList() = 0;
    virtual void showErrorSheet(const ResultError& error) = 0;

    // Selecting what the search tab found.
    virtual void selectRevision(const Sha& sha, const std::optional<QString>& path) = 0;
    virtual void selectRow(std::optional<int64_t> row, const Sha& sha,
                           const std::optional<QString>& path) = 0;
    virtual void selectRevisions(const std::vector<std::shared_ptr<const Revision>>& revisions,
                                 const std::shared_ptr<const CommitStore>& commitStore) = 0;

    // The repository settings the tab holds (none before they are loaded), and the settings just stored,
    // with the time the file was written (none when it was not).
    virtual std::shared_ptr<const RepositoryConfig> repositoryConfig() const = 0;
    virtual void repositoryConfigChanged(std::shared_ptr<const RepositoryConfig> config,
                                         std::optional<FileTime> updateTime) = 0;

    // Stepping through the context search's matches; more history may be loaded to find one.
    virtual void selectNextSearchMatch(bool wrapAround) = 0;
    virtual void selectPreviousSearchMatch() = 0;
    // Stops the jobs that load further pages of history.
    virtual void cancelRevisionFetchJobs() = 0;
};
