#pragma once

// The jobs of a repository tab that load more history than the refresh did (RevisionHistoryPaging): "fetch
// next page" when the commit list is read near its end, "fetch until search match" when the in-list search
// found nothing below a row, "fetch until shas" when commits to be selected are not loaded yet. At most one
// of the first two runs. Each job's longer page becomes the tab's snapshot on the main thread, unless the
// tab is gone or the job was canceled. Owned by the tab's controller; reads the tab's model and settings
// and reaches the tab through hooks. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "Models/OidHandle.h"
#include "Models/ResultError.h"
#include "Models/RevisionSearch.h"

class Job;
class JobQueue;

namespace RevisionHistoryPaging {
struct Fetched;
struct Request;
} // namespace RevisionHistoryPaging

class RevisionHistoryLoader {
public:
    struct Hooks {
        // The tab's job queue; null while the tab is in no window.
        std::function<std::shared_ptr<JobQueue>()> jobQueue;
        std::function<void(const ResultError&)> showErrorSheet;
        // Makes data the tab's snapshot, with the in-list search's matches over it.
        std::function<void(std::shared_ptr<const RepositoryData> data,
                           const std::optional<RevisionContextSearch>& contextSearch)>
            reloadRevisionList;
        // Selects exactly rows in the commit list; selectRows also shows the list first.
        std::function<void(const std::vector<int64_t>& rows)> selectTableRows;
        std::function<void(const std::vector<int64_t>& rows, bool makeFirstResponder)> selectRows;
    };

    RevisionHistoryLoader(const RepositoryModelState& model, const RepositorySettings& settings, Hooks hooks);

    // "fetch next page".
    void fetchNextPage();
    // "fetch until search match", then selects the first match below fromRow.
    void fetchUntilSearchMatch(int64_t fromRow);
    // "fetch until shas": loads the commits missing from the history, then selects their rows after
    // rowsFound; nothing is selected when a refresh replaced the snapshot meanwhile.
    void fetchRevisionsUntilShas(std::unordered_set<OidHandle> missing, std::vector<int64_t> rowsFound,
                                 bool makeFirstResponder);
    // Cancels every job that runs and forgets it.
    void cancel();

    const std::shared_ptr<Job>& activeFetchRevisionsUntilShaJob() const { return untilShaJob_; }
    const std::shared_ptr<Job>& activeFetchRevisionsNextPageJob() const { return nextPageJob_; }

private:
    using Completion =
        std::function<void(const RevisionHistoryPaging::Request&, const RevisionHistoryPaging::Fetched&)>;
    // Schedules the job on the tab's queue; null without a queue. The completion runs on the main thread
    // unless the tab is gone or the job was canceled; afterwards, as after a failure, slot is cleared when
    // it still holds this job.
    std::shared_ptr<Job> schedule(RevisionHistoryPaging::Request request, std::shared_ptr<Job>& slot,
                                  Completion completion);
    // The captured snapshot with the longer page becomes the tab's.
    void install(const RevisionHistoryPaging::Request& request,
                 const RevisionHistoryPaging::Fetched& fetched);

    const RepositoryModelState& model_;
    const RepositorySettings& settings_;
    Hooks hooks_;
    // Until given commits are loaded; the next page or until the next search match.
    std::shared_ptr<Job> untilShaJob_;
    std::shared_ptr<Job> nextPageJob_;
};
