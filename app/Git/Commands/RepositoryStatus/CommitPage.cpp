/*
 * Walks a repository's commits in batches through the library's iterator and returns them as a
 * page, together with the iterator that continues after them. Both loaders create an iterator,
 * turn the commit maximum into a batch count and pass the required commits and HEAD as targets to
 * one shared fetch. The streaming loader splits this into two fetches, the second starting from
 * the first page's iterator, and joins their storages. A failed step ends the load with its error,
 * even when the first page was already handed out.
 */
#include "Git/Commands/RepositoryStatus/CommitPage.h"

#include "Extensions/Stopwatch.h"
#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

#include <mutex>

namespace {

std::mutex beforeFetchMutex;
std::function<void(uint64_t)> beforeFetch;

// Copies the hook under the lock and calls the copy after releasing it, so a hook that blocks does
// not hold up setBeforeStreamingFetch and one that calls it does not deadlock.
void runBeforeFetch(uint64_t fetchedCommits) {
    std::function<void(uint64_t)> hook;
    {
        const std::lock_guard lock(beforeFetchMutex);
        hook = beforeFetch;
    }
    if (hook)
        hook(fetchedCommits);
}

} // namespace

void CommitPageLoading::setBeforeStreamingFetch(std::function<void(uint64_t fetchedCommits)> hook) {
    const std::lock_guard lock(beforeFetchMutex);
    beforeFetch = std::move(hook);
}

int64_t CommitPageLoading::batchCount(int64_t maxCommitCount) {
    if (maxCommitCount <= 1)
        return 1;
    // Rounds up without first adding to the maximum, which could overflow: 10000 gives 9999 /
    // 10000 + 1 = 1, and 10001 gives 2.
    return (maxCommitCount - 1) / static_cast<int64_t>(batchSize) + 1;
}

int64_t CommitPageLoading::maxCommitCount(const UserDefaults& defaults) {
    return defaults.value(Settings::maxCommitCount);
}

std::vector<OidHandle> CommitPageLoading::targetHandles(const std::vector<OidHandle>& requiredHandles,
                                                        const RepositoryReferences& references) {
    std::vector<OidHandle> targets = requiredHandles;
    // HEAD is added even when requiredHandles already names it, so the list can hold a duplicate.
    if (const auto head = references.headOidHandle())
        targets.push_back(*head);
    return targets;
}

GitResult<CommitPage> CommitPageLoading::fetch(const CommitIterator& iterator, uint64_t minBatches,
                                               const std::vector<OidHandle>& targets,
                                               const CommitStore& commitStore, JobMonitor& monitor) {
    const Stopwatch stopwatch(QStringLiteral("bt GetRevisionStorageGitCommand ") +
                              QString::number(minBatches));

    GitResult<CommitIterator::Page> page =
        iterator.fetch(batchSize, minBatches, targets, commitStore, monitor);
    // Logged before the result is checked, so failed fetches are timed too.
    stopwatch.logElapsed();
    if (!page)
        return gitFailure(page.error());
    return CommitPage{std::move(page->next), std::move(page->storage)};
}

GitResult<CommitPage> CommitPageLoading::load(const GitModule& gitModule,
                                              const RepositoryReferences& references, bool topoOrder,
                                              bool showReflog, const std::vector<OidHandle>& requiredHandles,
                                              const CommitStore& commitStore, JobMonitor& monitor,
                                              int64_t maxCommitCount) {
    auto iterator = CreateCommitIteratorGitCommand::execute(gitModule, *references.referenceStorage(),
                                                            topoOrder, showReflog, commitStore, monitor);
    if (!iterator)
        return gitFailure(iterator.error());
    return fetch(**iterator, static_cast<uint64_t>(batchCount(maxCommitCount)),
                 targetHandles(requiredHandles, references), commitStore, monitor);
}

GitResult<CommitPage> CommitPageLoading::loadStreaming(
    const GitModule& gitModule, const RepositoryReferences& references, bool topoOrder, bool showReflog,
    const std::vector<OidHandle>& requiredHandles, const CommitStore& commitStore, JobMonitor& monitor,
    int64_t maxCommitCount, const std::function<void(const CommitPage& firstPage)>& firstPage) {
    auto iterator = CreateCommitIteratorGitCommand::execute(gitModule, *references.referenceStorage(),
                                                            topoOrder, showReflog, commitStore, monitor);
    if (!iterator)
        return gitFailure(iterator.error());
    const auto batches = static_cast<uint64_t>(batchCount(maxCommitCount));
    runBeforeFetch(0);
    // The first fetch reaches every target, so the rest needs none: together the two fetches end where one
    // fetch of every batch would.
    auto first = fetch(**iterator, 1, targetHandles(requiredHandles, references), commitStore, monitor);
    if (!first)
        return first;
    // Targets can carry the first fetch past one batch. A maximum of 35000 wants 4 batches; if the
    // first fetch brings 20000 commits, 2 are left for the second.
    const uint64_t fetchedBatches = first->revisionStorage->rowCount() / batchSize;
    // This check also keeps the unsigned subtraction below from wrapping round.
    if (!first->commitIterator->hasMore() || fetchedBatches >= batches)
        return first;
    if (firstPage)
        firstPage(*first);
    runBeforeFetch(first->revisionStorage->rowCount());
    // Starts from the first page's iterator, because the one created above would walk the same
    // commits again.
    auto rest = fetch(*first->commitIterator, batches - fetchedBatches, {}, commitStore, monitor);
    if (!rest)
        return rest;
    auto joined = first->revisionStorage->appending(*rest->revisionStorage);
    if (!joined)
        return gitFailure(joined.error());
    // The second fetch's iterator goes with the joined storage, as it stands after the last commit
    // of both parts.
    return CommitPage{std::move(rest->commitIterator), std::move(*joined)};
}
