/*
 * Gathers the commits that references point at and hands them to CommitIterator::create as the
 * roots of a walk. execute calls startingCommits first, then passes on the iterator or the error
 * unchanged. References carry handles, so each one is turned into a hash through the commit store
 * on the way.
 */
#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"

#include "Extensions/Stopwatch.h"

std::vector<Sha> CreateCommitIteratorGitCommand::startingCommits(const ReferenceStorage& references,
                                                                 const CommitStore& commitStore) {
    std::vector<Sha> tips;
    const auto add = [&](OidHandle handle) { tips.push_back(commitStore.sha(handle)); };
    const auto& handles = references.oidHandles();
    // The bounds are half-open indexes into the handle list. Two references on one commit add its
    // hash twice.
    for (int64_t k = references.localBranches().lowerBound; k < references.localBranches().upperBound; ++k)
        add(handles[static_cast<size_t>(k)]);
    const QLatin1String remotePrefix("refs/remotes/");
    for (int64_t k = references.remoteBranches().lowerBound; k < references.remoteBranches().upperBound;
         ++k) {
        // refs() and oidHandles() are read with the same k, so both must keep the same order.
        // "refs/remotes/origin/HEAD" is cut to "origin/HEAD" and skipped.
        const QString& name = references.refs()[k];
        const QStringView rest =
            name.startsWith(remotePrefix) ? QStringView(name).mid(remotePrefix.size()) : name;
        if (rest.endsWith(QLatin1String("/HEAD")))
            continue;
        add(handles[static_cast<size_t>(k)]);
    }
    for (int64_t k = references.tags().lowerBound; k < references.tags().upperBound; ++k)
        add(handles[static_cast<size_t>(k)]);
    if (const auto head = references.headOidHandle())
        add(*head);
    return tips;
}

GitResult<std::shared_ptr<CommitIterator>>
CreateCommitIteratorGitCommand::execute(const GitModule& gitModule, const ReferenceStorage& references,
                                        bool useTopologicalOrder, bool includeReflogs,
                                        const CommitStore& commitStore, JobMonitor& monitor) {
    const Stopwatch stopwatch(QStringLiteral("bt CreateCommitIteratorGitCommand"));
    // The argument is negated because create takes the flag for date order.
    GitResult<std::shared_ptr<CommitIterator>> iterator =
        CommitIterator::create(gitModule, startingCommits(references, commitStore), includeReflogs,
                               !useTopologicalOrder, commitStore, monitor);
    stopwatch.logElapsed();
    return iterator;
}
