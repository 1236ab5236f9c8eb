/*
 * Extends a partly loaded commit list in background jobs. Each fetch function checks that more
 * history can be read, freezes the current snapshot and search in a Request, and hands it to
 * schedule() with a completion. The job does the reading, then the completion runs on the main
 * thread, where install() passes the longer history to the list through the hooks. Page and search
 * fetches share one slot, so either keeps the other from starting; fetches for given commits have
 * their own.
 */
#include "Controllers/Repository/RevisionHistoryLoader.h"

#include "Controllers/Repository/RevisionHistoryPaging.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "UI/RevisionList/RevisionsDataSource.h"

using RevisionHistoryPaging::Fetched;
using RevisionHistoryPaging::Kind;
using RevisionHistoryPaging::Request;

namespace {

// Compares the text alone, so two searches with different matches still count as the same; two
// absent searches are equal, and an absent one differs from any present one.
bool sameSearchText(const std::optional<RevisionContextSearch>& a,
                    const std::optional<RevisionContextSearch>& b) {
    if (!a || !b)
        return !a && !b;
    return a->searchString == b->searchString;
}

} // namespace

RevisionHistoryLoader::RevisionHistoryLoader(const RepositoryModelState& model,
                                             const RepositorySettings& settings, Hooks hooks)
    : model_(model)
    , settings_(settings)
    , hooks_(std::move(hooks)) {}

// Since only the page changed, the list grows in place. The matches over the longer page replace the
// list's when it still searches for the same text.
void RevisionHistoryLoader::install(const Request& request, const Fetched& fetched) {
    // If the job searched for "fix" and the list now searches for "merge", the new commits still
    // go in, but the list's own "merge" search is handed back with them.
    const auto& current = model_.revisionsDataSource_->contextSearch();
    // A copy: the reload replaces the data source's search.
    const std::optional<RevisionContextSearch> search =
        sameSearchText(current, fetched.contextSearch) ? fetched.contextSearch : current;
    hooks_.reloadRevisionList(request.repositoryData->copy(fetched.commitIterator, fetched.revisionStorage),
                              search);
}

// Queues the fetch and returns its job, which the caller stores in slot; without a queue it
// returns null and nothing runs. The completion is called only for a successful fetch, a failed
// one shows the error sheet, and a canceled one does neither.
std::shared_ptr<Job> RevisionHistoryLoader::schedule(Request request, std::shared_ptr<Job>& slot,
                                                     Completion completion) {
    const std::shared_ptr<JobQueue> queue = hooks_.jobQueue();
    if (!queue)
        return nullptr;
    // The closures hold a bare this and a pointer to the slot, so they test this token before
    // using either.
    const std::weak_ptr<const void> weak = model_.lifetime_();
    // The closure needs its own job, which does not exist until create() returns, hence a shared
    // box filled afterwards. The box holds a weak pointer, since a strong one would make the job
    // keep itself alive.
    auto self = std::make_shared<std::weak_ptr<Job>>();
    const QString name = RevisionHistoryPaging::jobName(request.kind);
    auto job = Job::create(name, Job::Flags{},
                           [this, weak, request = std::move(request), slot = &slot,
                            completion = std::move(completion), self](JobMonitor& monitor) {
                               if (weak.expired() || monitor.state() == JobMonitorState::canceled)
                                   return;
                               auto result = RevisionHistoryPaging::fetch(request, monitor);
                               runOnMain([this, weak, monitor = monitor.shared_from_this(),
                                          result = std::move(result), request, slot, completion, self] {
                                   // Checked again because the model may have gone, or the job
                                   // been canceled, while the result was on its way. Holding the
                                   // lock keeps the token alive for the whole block.
                                   const auto alive = weak.lock();
                                   if (!alive || monitor->state() == JobMonitorState::canceled)
                                       return;
                                   if (result)
                                       completion(request, *result);
                                   else
                                       hooks_.showErrorSheet(result.error());
                                   // Cleared after the completion, so a fetchNextPage() called
                                   // from within a page completion does nothing. The comparison
                                   // protects a newer job that has taken the slot meanwhile.
                                   if (const auto job = self->lock(); job && *slot == job)
                                       slot->reset();
                               });
                           });
    *self = job;
    // Queued after the box is filled; with an empty box the finished job could not recognise
    // itself and its slot would stay occupied.
    queue->schedule(job);
    return job;
}

// Emptying the slots lets a new fetch start at once, without waiting for the canceled jobs to wind
// down; their results are dropped by the state checks in schedule().
void RevisionHistoryLoader::cancel() {
    for (std::shared_ptr<Job>* slot : {&untilShaJob_, &nextPageJob_}) {
        if (*slot)
            (*slot)->monitor().cancel();
        slot->reset();
    }
}

// None of the jobs starts from a snapshot whose history is still loading: the refresh that loads it brings
// the rest, and a page fetched beside it would only repeat the walk.
void RevisionHistoryLoader::fetchNextPage() {
    const auto data = model_.repositoryData_;
    const auto& gitModule = settings_.gitModule;
    if (!gitModule || !data || !model_.commitStore_ || !data->commitIterator() ||
        !data->commitIterator()->hasMore() || data->historyLoading() || nextPageJob_)
        return;
    Request request{Kind::nextPage,
                    gitModule,
                    data,
                    model_.commitStore_,
                    model_.revisionsDataSource_->contextSearch(),
                    {}};
    // A dropped batch leaves the model as it was, so a later call starts again from there with the
    // new search text.
    nextPageJob_ =
        schedule(std::move(request), nextPageJob_, [this](const Request& request, const Fetched& fetched) {
            // The batch was searched for a text the list no longer shows.
            if (!sameSearchText(model_.revisionsDataSource_->contextSearch(), request.contextSearch))
                return;
            install(request, fetched);
        });
}

// Loads further history for a search that is set, then selects the next match after fromRow. While
// a job occupies the shared slot the call is dropped, not queued.
void RevisionHistoryLoader::fetchUntilSearchMatch(int64_t fromRow) {
    const auto data = model_.repositoryData_;
    const auto& gitModule = settings_.gitModule;
    const auto& search = model_.revisionsDataSource_->contextSearch();
    if (!gitModule || !data || !model_.commitStore_ || !data->commitIterator() ||
        !data->commitIterator()->hasMore() || data->historyLoading() || nextPageJob_ || !search)
        return;
    Request request{Kind::untilSearchMatch, gitModule, data, model_.commitStore_, search, {}};
    nextPageJob_ = schedule(
        std::move(request), nextPageJob_, [this, fromRow](const Request& request, const Fetched& fetched) {
            install(request, fetched);
            // Looked up after install(), so the new rows are included. It follows the search the
            // list has by then, and without a match the commits stay and the selection is left
            // alone.
            if (const auto match = model_.revisionsDataSource_->nextContextSearchMatch(fromRow, false))
                hooks_.selectTableRows({*match});
        });
}

// Loads history to reach the missing commits, then selects them together with rowsFound. It does
// not test its slot: a second call takes the slot over, and the first job's end then leaves it
// alone.
void RevisionHistoryLoader::fetchRevisionsUntilShas(std::unordered_set<OidHandle> missing,
                                                    std::vector<int64_t> rowsFound, bool makeFirstResponder) {
    const auto data = model_.repositoryData_;
    const auto& gitModule = settings_.gitModule;
    if (!gitModule || !data || !model_.commitStore_ || !data->commitIterator() ||
        !data->commitIterator()->hasMore() || data->historyLoading())
        return;
    Request request{Kind::untilShas,
                    gitModule,
                    data,
                    model_.commitStore_,
                    model_.revisionsDataSource_->contextSearch(),
                    std::vector<OidHandle>(missing.begin(), missing.end())};
    // The Request already has its own copy of the identifiers, so missing can be moved here for
    // looking up their rows later.
    untilShaJob_ = schedule(std::move(request), untilShaJob_,
                            [this, missing = std::move(missing), rowsFound = std::move(rowsFound),
                             makeFirstResponder](const Request& request, const Fetched& fetched) {
                                // A refresh replaced the snapshot meanwhile: its list is not the one these
                                // rows were found in.
                                if (model_.repositoryData_ != request.repositoryData)
                                    return;
                                install(request, fetched);
                                std::vector<int64_t> rows = rowsFound;
                                // Read after install(), when the graph covers the added commits.
                                // With rowsFound {3} and a missing commit now at row 250, rows 3
                                // and 250 are selected; if none turned up, rowsFound alone is.
                                const auto loaded = model_.revisionsDataSource_->visualGraph()->rows(missing);
                                rows.insert(rows.end(), loaded.rows.begin(), loaded.rows.end());
                                hooks_.selectRows(rows, makeFirstResponder);
                            });
}
