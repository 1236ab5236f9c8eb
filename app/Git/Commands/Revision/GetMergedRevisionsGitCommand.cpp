/*
 * Walks back from a merge commit page by page and keeps the commits its two sides do not share,
 * plus the first one they do. execute feeds each commit the iterator yields to
 * MergeLineWalk::take, whose return value decides whether reading goes on. The collected commits
 * then pass through topologicalOrder and are flattened into the arrays of a RevisionStorage. The
 * walk has to deliver children before parents, since a line is known only from the children
 * already seen.
 */
#include "Git/Commands/Revision/GetMergedRevisionsGitCommand.h"

#include <span>
#include <unordered_map>

#include <QDateTime>

#include "Extensions/Bt/CommitIterator.h"

namespace GetMergedRevisionsGitCommand {

namespace {

// Commits read per library call; the walk usually ends within the first page.
constexpr uint64_t pageSize = 200;

} // namespace

bool MergeLineWalk::take(WalkedCommit commit) {
    if (selection_.finished || selection_.limitReached)
        return false;
    // The limit is noticed when one more commit arrives, so a walk that ends with exactly limit_
    // commits is not marked as cut off.
    if (selection_.commits.size() >= limit_) {
        selection_.limitReached = true;
        return false;
    }
    // The sets hold parents that are expected but not yet walked. Both erasures must run, because
    // a commit found in both sets is where the lines meet.
    const bool onFirst = firstLine_.erase(commit.handle) != 0;
    const bool onSecond = secondLine_.erase(commit.handle) != 0;
    // With merge M (parents A, B) and C the parent of both, M puts A on the first line and B on
    // the second, A and B each add C to their own line, and C is then found on both and ends the
    // walk.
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
    // The commit is moved only now, after its parents have been read above.
    selection_.commits.push_back(std::move(commit));
    return true;
}

std::vector<WalkedCommit> topologicalOrder(std::vector<WalkedCommit> commits) {
    // The stack below starts with index 0, which needs at least one commit.
    if (commits.empty())
        return commits;
    std::unordered_map<OidHandle, size_t> indexOf;
    for (size_t index = 0; index < commits.size(); ++index)
        indexOf.emplace(commits[index].handle, index);
    // Children within the list that are not listed yet.
    std::vector<size_t> waiting(commits.size(), 0);
    // Parents outside the list are not counted, so they can never hold back a commit or be listed.
    for (const WalkedCommit& commit : commits)
        for (const OidHandle parent : commit.parents)
            if (const auto found = indexOf.find(parent); found != indexOf.end())
                ++waiting[found->second];
    std::vector<WalkedCommit> ordered;
    ordered.reserve(commits.size());
    std::vector<bool> listed(commits.size(), false);
    // For M (parents A, B), A and B (parent C), the counts are A 1, B 1, C 2. M pushes A, then B;
    // B is popped first and lowers C to 1, A lowers it to 0, and the result is M, B, A, C.
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
        const size_t index = stack.back();
        stack.pop_back();
        if (listed[index])
            continue;
        listed[index] = true;
        // Parents are read before the commit is moved into the result below. Testing for more than
        // 0 keeps the unsigned count from wrapping around.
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
    // The merge is the sole starting commit, without reflogs and in date order.
    GitResult<std::shared_ptr<CommitIterator>> first =
        CommitIterator::create(gitModule, std::span<const Sha>(&merge, 1), false, true, commitStore, monitor);
    if (!first)
        return gitFailure(first.error());
    std::shared_ptr<const CommitIterator> iterator = std::move(*first);
    const int64_t timestamp = QDateTime::currentMSecsSinceEpoch();
    MergeLineWalk walk(limit);
    bool more = true;
    while (more) {
        // Checked before each page, so a cancel between two pages is reported as canceled and not
        // as a short result.
        if (monitor.state() == JobMonitorState::canceled)
            return gitFailure(ResultError::canceled());
        // The parents are copied because the collected commit outlives the callback that lends the
        // span. more carries the answer of take out to the loop condition.
        GitResult<CommitIterator::Walked> walked = iterator->fetchEach(
            pageSize, commitStore, monitor, [&](OidHandle handle, std::span<const OidHandle> parents) {
                more =
                    walk.take(WalkedCommit{handle, std::vector<OidHandle>(parents.begin(), parents.end())});
                return more;
            });
        if (!walked)
            return gitFailure(walked.error());
        // A fetch hands back the iterator for the following page, and hasMore has to be asked of
        // that one.
        iterator = std::move(walked->next);
        if (walked->fetched == 0 || !iterator->hasMore())
            break;
    }
    Selection& selection = walk.selection();
    // A commit the repository does not hold walks to nothing; that is a failure, not an empty merge.
    if (selection.commits.empty() || commitStore.sha(selection.commits.front().handle) != merge)
        return gitFailure(ResultError::generic(QStringLiteral("Commit '") + merge.hexString() +
                                               QStringLiteral("' not found")));
    const std::vector<WalkedCommit> ordered = topologicalOrder(std::move(selection.commits));
    std::vector<OidHandle> handles;
    // All parents lie in one flat list, and starts[i] is where those of commit i begin. Commits
    // with 2, 1 and 1 parents get the starts 0, 2 and 3. Parents that were not collected
    // themselves stay in the list.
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
    // A history that runs out before the lines meet is complete, so only the limit sets this.
    result.truncated = selection.limitReached;
    return result;
}

} // namespace GetMergedRevisionsGitCommand
