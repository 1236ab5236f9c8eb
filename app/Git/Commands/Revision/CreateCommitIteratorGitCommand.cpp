#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/MonitorCancellationToken.h"
#include "Extensions/Stopwatch.h"

std::vector<BtOid> CreateCommitIteratorGitCommand::startingCommits(const ReferenceStorage& references,
                                                                   const CommitStore& commitStore) {
    std::vector<BtOid> tips;
    const auto add = [&](OidHandle handle) { tips.push_back(toBtOid(commitStore.sha(handle))); };
    const auto& handles = references.oidHandles();
    for (int64_t k = references.localBranches().lowerBound; k < references.localBranches().upperBound; ++k)
        add(handles[static_cast<size_t>(k)]);
    const QLatin1String remotePrefix("refs/remotes/");
    for (int64_t k = references.remoteBranches().lowerBound; k < references.remoteBranches().upperBound;
         ++k) {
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
    const GitResult<const BtRepoPath*> repoPath = libraryRepoPath(gitModule);
    if (!repoPath) {
        stopwatch.logElapsed();
        return gitFailure(repoPath.error());
    }
    const std::vector<BtOid> tips = startingCommits(references, commitStore);
    const MonitorCancellationToken cancel(monitor);
    GitResult<OwnedBtCommitIterator> record = fillBt<OwnedBtCommitIterator>(
        bt_commit_iterator_new, *repoPath, tips.data(), tips.size(),
        static_cast<uint8_t>(includeReflogs ? 1 : 0), static_cast<uint8_t>(useTopologicalOrder ? 0 : 1),
        commitStore.handle(), cancel.token());
    if (!record) {
        stopwatch.logElapsed();
        return gitFailure(record.error());
    }
    auto iterator = std::make_shared<CommitIterator>(std::move(*record));
    stopwatch.logElapsed();
    return iterator;
}
