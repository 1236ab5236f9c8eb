/*
 * Loads more commits behind a snapshot's page and joins them into one longer page, leaving the
 * snapshot itself as it was. Each turn of the loop fetches a batch through the current iterator,
 * appends it to the storage so far and, when there is a search text, searches the new commits
 * alone. Iterator, storage and the copied search of one turn feed the next. The last turn's are
 * returned together; a failure or a cancel on a later turn gives up the earlier batches too.
 */
#include "Controllers/Repository/RevisionHistoryPaging.h"

#include "Git/Commands/Log/RevisionContextSearchGitCommand.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"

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

GitResult<Fetched> RevisionHistoryPaging::fetch(const Request& request, JobMonitor& monitor) {
    const auto canceled = [&monitor] { return monitor.state() == JobMonitorState::canceled; };
    std::shared_ptr<const CommitIterator> iterator = request.repositoryData->commitIterator();
    std::shared_ptr<const RevisionStorage> storage = request.repositoryData->revisionStorage();
    std::optional<RevisionContextSearch> search = request.contextSearch;
    // An empty text matches every commit; the list never searches for it.
    const bool searching = search && !search->searchString.isEmpty();
    // A commit counts as a match when one of its references is named like the search.
    const std::vector<OidHandle> named =
        searching
            ? request.repositoryData->references()->oidHandlesOfReferencesNamedLike(search->searchString)
            : std::vector<OidHandle>{};
    while (true) {
        if (canceled())
            return gitFailure(ResultError::canceled());
        // Nothing left to load is an error here, not an empty page, so a job may be started only
        // while the snapshot has more history.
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
        // Sizes are compared because old matches must not end the search: with 4 matches in the
        // snapshot, only a batch that brings a fifth counts.
        const size_t matchesBefore = search ? search->matches.size() : 0;
        if (searching) {
            // The context search's own command, over the new page only.
            const std::span<const OidHandle> handles = page->revisionStorage->handles();
            auto found = RevisionContextSearchGitCommand::execute(
                *request.gitModule, search->searchString,
                std::vector<OidHandle>(handles.begin(), handles.end()), named, *request.commitStore, monitor);
            if (!found)
                return gitFailure(found.error());
            search->matches.insert(found->begin(), found->end());
        }
        iterator = page->commitIterator;
        storage = std::move(*longer);
        const bool matchFound = search && search->matches.size() > matchesBefore;
        // The other two kinds need one batch, as request.wanted already tells that batch how far
        // to reach. Testing the storage here lets a search without a match end as a result instead
        // of failing on the next turn.
        if (request.kind != Kind::untilSearchMatch || !storage->hasMore() || !searching || matchFound)
            break;
    }
    return Fetched{std::move(iterator), std::move(storage), std::move(search)};
}
