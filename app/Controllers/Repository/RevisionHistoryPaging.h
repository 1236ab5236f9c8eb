#pragma once

// The work of the jobs that load more of a tab's history than the refresh did (RevisionHistoryLoader runs
// them): from the snapshot's commit iterator, one batch after the other, each appended to the snapshot's
// commit page. "fetch next page" when the list is read near its end, "fetch until shas" when commits to be
// selected are not loaded yet, "fetch until search match" when the in-list search finds nothing more in
// the loaded part. With an in-list search, the new commits are searched too, so that the list's matches
// cover the longer page.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryData.h"
#include "Models/RevisionSearch.h"
#include "Models/RevisionStorage.h"

namespace RevisionHistoryPaging {

enum class Kind : uint8_t { nextPage, untilShas, untilSearchMatch };

// "fetch next page", "fetch until shas", "fetch until search match".
QString jobName(Kind kind);

// The longer page and where the history continues after it, with the search's matches over it.
struct Fetched {
    std::shared_ptr<const CommitIterator> commitIterator;
    std::shared_ptr<const RevisionStorage> revisionStorage;
    std::optional<RevisionContextSearch> contextSearch;
};

// What a job took from its tab when it was scheduled.
struct Request {
    Kind kind = Kind::nextPage;
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const RepositoryData> repositoryData;
    std::shared_ptr<CommitStore> commitStore;
    std::optional<RevisionContextSearch> contextSearch;
    // untilShas: the commits the batch must reach.
    std::vector<OidHandle> wanted;
};

// On a job thread: one batch after the snapshot's page (untilSearchMatch: batches until the search
// finds a new match or the history ends). Fails canceled when the monitor is canceled, and with a bug
// error when the snapshot's page and iterator disagree about more history.
GitResult<Fetched> fetch(const Request& request, JobMonitor& monitor);

} // namespace RevisionHistoryPaging
