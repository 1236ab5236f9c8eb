#include "Git/Commands/Revision/GetMergedRevisionsGitCommand.h"

#include <unordered_map>

#include <QDateTime>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/MonitorCancellationToken.h"

namespace GetMergedRevisionsGitCommand {

namespace {

// Commits read per library call; the walk usually ends within the first page.
constexpr uint64_t pageSize = 200;

} // namespace

bool MergeLineWalk::take(WalkedCommit commit) {
    if (selection_.finished || selection_.limitReached)
        return false;
    if (selection_.commits.size() >= limit_) {
        selection_.limitReached = true;
        return false;
    }
    const bool onFirst = firstLine_.erase(commit.handle) != 0;
    const bool onSecond = secondLine_.erase(commit.handle) != 0;
    if (onFirst && onSecond) {
        selection_.commits.push_back(std::move(commit));
        selection_.finished = true;
        return false;
    }
    if (onFirst) {
        firstLine_.insert(commit.parents.begin(), commit.parents.end());
    } else if (onSecond) {
        secondLine_.insert(commit.parents.begin(), commit.parents.end());
    } else {
        if (!commit.parents.empty())
            firstLine_.insert(commit.parents[0]);
        if (commit.parents.size() > 1)
            secondLine_.insert(commit.parents[1]);
    }
    selection_.commits.push_back(std::move(commit));
    return true;
}

std::vector<WalkedCommit> topologicalOrder(std::vector<WalkedCommit> commits) {
    if (commits.empty())
        return commits;
    std::unordered_map<OidHandle, size_t> indexOf;
    for (size_t index = 0; index < commits.size(); ++index)
        indexOf.emplace(commits[index].handle, index);
    // Children within the list that are not listed yet.
    std::vector<size_t> waiting(commits.size(), 0);
    for (const WalkedCommit& commit : commits)
        for (const OidHandle parent : commit.parents)
            if (const auto found = indexOf.find(parent); found != indexOf.end())
                ++waiting[found->second];
    std::vector<WalkedCommit> ordered;
    ordered.reserve(commits.size());
    std::vector<bool> listed(commits.size(), false);
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
        const size_t index = stack.back();
        stack.pop_back();
        if (listed[index])
            continue;
        listed[index] = true;
        for (const OidHandle parent : commits[index].parents) {
            const auto found = indexOf.find(parent);
            if (found != indexOf.end() && waiting[found->second] > 0 && --waiting[found->second] == 0)
                stack.push_back(found->second);
        }
        ordered.push_back(std::move(commits[index]));
    }
    // A commit whose children were not all walked (never the case for a walk from one commit) keeps its
    // walk order at the end.
    for (size_t index = 0; index < commits.size(); ++index)
        if (!listed[index])
            ordered.push_back(std::move(commits[index]));
    return ordered;
}

GitResult<MergedRevisions> execute(const GitModule& gitModule, const Sha& merge,
                                   const CommitStore& commitStore, JobMonitor& monitor, size_t limit) {
    const GitResult<const BtRepoPath*> repoPath = libraryRepoPath(gitModule);
    if (!repoPath)
        return gitFailure(repoPath.error());
    const BtOid tip = toBtOid(merge);
    GitResult<OwnedBtCommitIterator> first = [&] {
        const MonitorCancellationToken cancel(monitor);
        return fillBt<OwnedBtCommitIterator>(bt_commit_iterator_new, *repoPath, &tip, uint64_t{1}, uint8_t{0},
                                             uint8_t{1}, commitStore.handle(), cancel.token());
    }();
    if (!first)
        return gitFailure(first.error());
    auto iterator = std::make_shared<const CommitIterator>(std::move(*first));
    const int64_t timestamp = QDateTime::currentMSecsSinceEpoch();
    MergeLineWalk walk(limit);
    bool more = true;
    while (more) {
        if (monitor.state() == JobMonitorState::canceled)
            return gitFailure(ResultError::canceled());
        const MonitorCancellationToken cancel(monitor);
        OwnedBtCommitBatch batch;
        OwnedBtCommitIterator next;
        const GitResult<> fetched =
            callBt(bt_commit_iterator_fetch, iterator->handle(), pageSize, uint64_t{1}, nullptr, uint64_t{0},
                   commitStore.handle(), cancel.token(), batch.fill(), next.fill());
        if (!fetched)
            return gitFailure(fetched.error());
        const BtCommitBatch& commits = *batch;
        for (uint64_t index = 0; index < commits.starts_len && more; ++index) {
            const uint64_t start = commits.starts[index];
            const uint64_t end =
                index + 1 < commits.starts_len ? commits.starts[index + 1] : commits.entries_len;
            if (start >= end || end > commits.entries_len)
                break;
            WalkedCommit commit{commits.entries[start],
                                std::vector<OidHandle>(commits.entries + start + 1, commits.entries + end)};
            more = walk.take(std::move(commit));
        }
        iterator = std::make_shared<const CommitIterator>(std::move(next));
        if (commits.starts_len == 0 || !iterator->hasMore())
            break;
    }
    Selection& selection = walk.selection();
    // A commit the repository does not hold walks to nothing; that is a failure, not an empty merge.
    if (selection.commits.empty() || commitStore.sha(selection.commits.front().handle) != merge)
        return gitFailure(ResultError::generic(QStringLiteral("Commit '") + merge.hexString() +
                                               QStringLiteral("' not found")));
    const std::vector<WalkedCommit> ordered = topologicalOrder(std::move(selection.commits));
    std::vector<OidHandle> handles;
    std::vector<OidHandle> parents;
    std::vector<uint32_t> starts;
    handles.reserve(ordered.size());
    starts.reserve(ordered.size());
    for (const WalkedCommit& commit : ordered) {
        handles.push_back(commit.handle);
        starts.push_back(static_cast<uint32_t>(parents.size()));
        parents.insert(parents.end(), commit.parents.begin(), commit.parents.end());
    }
    MergedRevisions result;
    result.storage = std::make_shared<const RevisionStorage>(std::move(handles), std::move(parents),
                                                             std::move(starts), false, timestamp);
    result.truncated = selection.limitReached;
    return result;
}

} // namespace GetMergedRevisionsGitCommand
