#include "Controllers/Repository/RevisionHistoryPaging.h"

#include <functional>

#include "Controllers/Repository/RepositoryController.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "UI/RevisionList/RevisionsDataSource.h"

using RevisionHistoryPaging::Fetched;
using RevisionHistoryPaging::Kind;
using RevisionHistoryPaging::Request;

QString RevisionHistoryPaging::jobName(Kind kind) {
    switch (kind) {
    case Kind::nextPage:
        return QStringLiteral("fetch next page");
    case Kind::untilShas:
        return QStringLiteral("fetch until shas");
    case Kind::untilSearchMatch:
        return QStringLiteral("fetch until search match");
    }
    return {};
}

GitResult<std::vector<OidHandle>>
RevisionHistoryPaging::searchCommits(const GitModule& gitModule, std::span<const OidHandle> handles,
                                     const QString& text, std::span<const OidHandle> matched,
                                     const CommitStore& commitStore, JobMonitor& monitor) {
    return matchingCommits(gitModule, handles, text, matched, commitStore, monitor);
}

GitResult<Fetched> RevisionHistoryPaging::fetch(const Request& request, JobMonitor& monitor) {
    const auto canceled = [&monitor] { return monitor.state() == JobMonitorState::canceled; };
    std::shared_ptr<const CommitIterator> iterator = request.repositoryData->commitIterator();
    std::shared_ptr<const RevisionStorage> storage = request.repositoryData->revisionStorage();
    std::optional<RevisionContextSearch> search = request.contextSearch;
    // An empty text matches every commit; the list never searches for it.
    const bool searching = search && !search->searchString.isEmpty();
    // A commit counts as a match when one of its references is named like the search.
    std::vector<OidHandle> named;
    if (searching) {
        for (const auto& reference : request.repositoryData->references()->items()) {
            if (reference->name().contains(search->searchString, Qt::CaseInsensitive))
                named.push_back(reference->oidHandle());
        }
    }
    while (true) {
        if (canceled())
            return gitFailure(ResultError::canceled());
        if (!iterator || !iterator->hasMore())
            return gitFailure(ResultError::bug(QStringLiteral("fetch exhausted iterator")));
        if (!storage->hasMore())
            return gitFailure(ResultError::bug(QStringLiteral("fetch exhausted revisions")));
        auto page = CommitPageLoading::fetch(*iterator, 1, request.wanted, *request.commitStore, monitor);
        if (!page)
            return gitFailure(page.error());
        auto longer = storage->appending(*page->revisionStorage);
        if (!longer)
            return gitFailure(longer.error());
        if (canceled())
            return gitFailure(ResultError::canceled());
        const size_t matchesBefore = search ? search->matches.size() : 0;
        if (searching) {
            auto found = searchCommits(*request.gitModule, page->revisionStorage->handles(),
                                       search->searchString, named, *request.commitStore, monitor);
            if (!found)
                return gitFailure(found.error());
            search->matches.insert(found->begin(), found->end());
        }
        iterator = page->commitIterator;
        storage = std::move(*longer);
        const bool matchFound = search && search->matches.size() > matchesBefore;
        if (request.kind != Kind::untilSearchMatch || !storage->hasMore() || !searching || matchFound)
            break;
    }
    return Fetched{std::move(iterator), std::move(storage), std::move(search)};
}

namespace {

bool sameSearchText(const std::optional<RevisionContextSearch>& a,
                    const std::optional<RevisionContextSearch>& b) {
    if (!a || !b)
        return !a && !b;
    return a->searchString == b->searchString;
}

// The captured snapshot with the longer page becomes the tab's; since only the page changed, the list
// grows in place. The matches over the longer page replace the list's when it still searches for the same
// text.
void install(RepositoryController& controller, const Request& request, const Fetched& fetched) {
    const auto& current = controller.revisionsDataSource()->contextSearch();
    // A copy: the reload replaces the data source's search.
    const std::optional<RevisionContextSearch> search =
        sameSearchText(current, fetched.contextSearch) ? fetched.contextSearch : current;
    controller.reloadRevisionList(
        request.repositoryData->copy(fetched.commitIterator, fetched.revisionStorage), search, std::nullopt);
}

using Completion = std::function<void(RepositoryController&, const Request&, const Fetched&)>;

// Schedules the job on the tab's queue; null without a queue. The completion runs on the main thread
// unless the tab is gone or the job was canceled; afterwards, as after a failure, field is cleared when it
// still holds this job.
std::shared_ptr<Job> schedule(RepositoryController& controller, Request request,
                              std::shared_ptr<Job> RepositoryController::*field, Completion completion) {
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!queue)
        return nullptr;
    const std::weak_ptr<RepositoryController> weak = controller.weak_from_this();
    auto self = std::make_shared<std::weak_ptr<Job>>();
    const QString name = RevisionHistoryPaging::jobName(request.kind);
    auto job = Job::create(name, Job::Flags{},
                           [weak, request = std::move(request), field, completion = std::move(completion),
                            self](JobMonitor& monitor) {
                               if (weak.expired() || monitor.state() == JobMonitorState::canceled)
                                   return;
                               auto result = RevisionHistoryPaging::fetch(request, monitor);
                               runOnMain([weak, monitor = monitor.shared_from_this(),
                                          result = std::move(result), request, field, completion, self] {
                                   const auto strong = weak.lock();
                                   if (!strong || monitor->state() == JobMonitorState::canceled)
                                       return;
                                   if (result)
                                       completion(*strong, request, *result);
                                   else
                                       strong->showErrorSheet(result.error());
                                   std::shared_ptr<Job>& slot = (*strong).*field;
                                   if (const auto job = self->lock(); job && slot == job)
                                       slot.reset();
                               });
                           });
    *self = job;
    queue->schedule(job);
    return job;
}

} // namespace

void RepositoryController::cancelRevisionFetchJobs() {
    for (std::shared_ptr<Job>* field :
         {&activeFetchRevisionsUntilShaJob_, &activeFetchRevisionsNextPageJob_}) {
        if (*field)
            (*field)->monitor().cancel();
        field->reset();
    }
}

void RepositoryController::fetchNextPage() {
    const auto data = repositoryData();
    if (!gitModule() || !data || !commitStore() || !data->commitIterator() ||
        !data->commitIterator()->hasMore() || activeFetchRevisionsNextPageJob_)
        return;
    Request request{
        Kind::nextPage, gitModule(), data, commitStore(), revisionsDataSource_->contextSearch(), {}};
    activeFetchRevisionsNextPageJob_ = schedule(
        *this, std::move(request), &RepositoryController::activeFetchRevisionsNextPageJob_,
        [](RepositoryController& controller, const Request& request, const Fetched& fetched) {
            // The batch was searched for a text the list no longer shows.
            if (!sameSearchText(controller.revisionsDataSource()->contextSearch(), request.contextSearch))
                return;
            install(controller, request, fetched);
        });
}

void RepositoryController::fetchUntilSearchMatch(int64_t fromRow) {
    const auto data = repositoryData();
    const auto& search = revisionsDataSource_->contextSearch();
    if (!gitModule() || !data || !commitStore() || !data->commitIterator() ||
        !data->commitIterator()->hasMore() || activeFetchRevisionsNextPageJob_ || !search)
        return;
    Request request{Kind::untilSearchMatch, gitModule(), data, commitStore(), search, {}};
    activeFetchRevisionsNextPageJob_ = schedule(
        *this, std::move(request), &RepositoryController::activeFetchRevisionsNextPageJob_,
        [fromRow](RepositoryController& controller, const Request& request, const Fetched& fetched) {
            install(controller, request, fetched);
            if (const auto match = controller.revisionsDataSource()->nextContextSearchMatch(fromRow, false))
                controller.selectTableRows({*match});
        });
}

void RepositoryController::fetchRevisionsUntilShas(std::unordered_set<OidHandle> missing,
                                                   std::vector<int64_t> rowsFound, bool makeFirstResponder) {
    const auto data = repositoryData();
    if (!gitModule() || !data || !commitStore() || !data->commitIterator() ||
        !data->commitIterator()->hasMore())
        return;
    Request request{Kind::untilShas,
                    gitModule(),
                    data,
                    commitStore(),
                    revisionsDataSource_->contextSearch(),
                    std::vector<OidHandle>(missing.begin(), missing.end())};
    activeFetchRevisionsUntilShaJob_ =
        schedule(*this, std::move(request), &RepositoryController::activeFetchRevisionsUntilShaJob_,
                 [missing = std::move(missing), rowsFound = std::move(rowsFound), makeFirstResponder](
                     RepositoryController& controller, const Request& request, const Fetched& fetched) {
                     // A refresh replaced the snapshot meanwhile: its list is not the one these rows were
                     // found in.
                     if (controller.repositoryData() != request.repositoryData)
                         return;
                     install(controller, request, fetched);
                     std::vector<int64_t> rows = rowsFound;
                     const auto loaded = controller.revisionsDataSource()->visualGraph()->rows(missing);
                     rows.insert(rows.end(), loaded.rows.begin(), loaded.rows.end());
                     controller.selectRows(rows, makeFirstResponder);
                 });
}
