#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"

#include "Extensions/Bt/BtResultExtensions.h"
#include "Extensions/Stopwatch.h"

std::vector<BtOid> CreateCommitIteratorGitCommand::startingCommits(const ReferenceStorage& references,
                                                                   const CommitStore& commitStore) {
    std::vector<BtOid> tips;
    const auto add = [&](OidHandle handle) {
        tips.push_back(bt_commit_store_get_oid(commitStore.handle(), handle));
    };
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
                                        const CommitStore& commitStore) {
    const Stopwatch stopwatch(QStringLiteral("bt CreateCommitIteratorGitCommand"));
    const BtRepoPath* repoPath = gitModule.btRepoPath();
    if (!repoPath) {
        stopwatch.logElapsed();
        return gitFailure(ResultError::bug(QStringLiteral("Repository was not opened through the library")));
    }
    const std::vector<BtOid> tips = startingCommits(references, commitStore);
    BtCommitIterator record{};
    const BtResult code = bt_commit_iterator_new(repoPath, tips.data(), tips.size(), includeReflogs ? 1 : 0,
                                                 useTopologicalOrder ? 0 : 1, commitStore.handle(), &record);
    if (code != BT_RESULT_SUCCESS) {
        const ResultError error = toResult(code);
        stopwatch.logElapsed();
        return gitFailure(error);
    }
    auto iterator = std::make_shared<CommitIterator>(record);
    stopwatch.logElapsed();
    return iterator;
}
