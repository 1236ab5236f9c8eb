/*
 * Chooses the branch that lean branching measures against and refuses a sync whose local main has
 * diverged. Each function works on the references passed in and keeps no state of its own.
 * localMain finds the local candidate by name and upstream finds the remote branch it tracks; both
 * mainBranch overloads start from these two and differ only in where the commit counts come from.
 * A null result means that no main branch could be decided on, so callers must check for it.
 */
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"

#include "Extensions/Bt/LibraryReads.h"
#include "Platform/Log.h"

namespace LeanBranchingMainBranch {

std::shared_ptr<const LocalBranch> localMain(const RepositoryReferences& references,
                                             const std::optional<QString>& configuredName) {
    // Compares the whole name, case included. Null means no match, which lets the caller go on to
    // its next candidate.
    const auto named = [&](const QString& name) -> std::shared_ptr<const LocalBranch> {
        for (const auto& branch : references.localBranches())
            if (branch->name() == name)
                return branch;
        return nullptr;
    };
    // A configured name without a local branch is not an error: with "trunk" configured but only
    // "main" and "master" present, the loop below gives "main".
    if (configuredName)
        if (auto branch = named(*configuredName))
            return branch;
    for (const QString& name : {QStringLiteral("develop"), QStringLiteral("main"), QStringLiteral("master")})
        if (auto branch = named(name))
            return branch;
    return nullptr;
}

std::shared_ptr<const RemoteBranch> upstream(const RepositoryReferences& references,
                                             const LocalBranch& branch) {
    if (!branch.upstreamFullReference())
        return nullptr;
    for (const auto& remote : references.remoteBranches())
        if (remote->fullReference() == *branch.upstreamFullReference())
            return remote;
    return nullptr;
}

std::shared_ptr<const Branch> mainBranch(const GitModule& gitModule, const RepositoryReferences& references,
                                         const std::optional<QString>& configuredName,
                                         const CommitStore& commitStore) {
    const auto local = localMain(references, configuredName);
    if (!local)
        return nullptr;
    const auto remote = upstream(references, *local);
    // Equal tips need no counting, and the local branch wins the tie.
    if (!remote || remote->oidHandle() == local->oidHandle())
        return local;
    const auto counts = getBehindAhead(gitModule, local->oidHandle(), remote->oidHandle(), commitStore);
    if (!counts) {
        TARN_LOG_ERROR("Cannot count the commits of {} and {}: {}", local->name().toStdString(),
                       remote->name().toStdString(), counts.error().description().toStdString());
        return nullptr;
    }
    // first counts the commits that only the local main has. With 0 there and 3 on the upstream
    // the upstream is returned; with 1 and 3 the two have diverged and the local main stays the
    // answer.
    if (counts->first < 1)
        return remote;
    return local;
}

std::shared_ptr<const Branch> mainBranch(const RepositoryReferences& references,
                                         const std::optional<QString>& configuredName,
                                         const UpstreamStatusCache& upstreamCounts) {
    const auto local = localMain(references, configuredName);
    if (!local)
        return nullptr;
    const auto remote = upstream(references, *local);
    if (!remote || remote->oidHandle() == local->oidHandle())
        return local;
    const auto& counts = upstreamCounts.upstreamStatusCache();
    const auto found = counts.constFind(local->fullReference());
    // A negative behind is treated like a missing entry, so that it is not taken for a real count.
    if (found == counts.constEnd() || found->behind < 0)
        return nullptr;
    if (found->ahead < 1)
        return remote;
    return local;
}

GitResult<> checkLocalMainInSync(const GitModule& gitModule, const RepositoryReferences& references,
                                 const LocalBranch& localMain, const LocalBranch& branch,
                                 const CommitStore& commitStore) {
    const auto remote = upstream(references, localMain);
    if (branch.fullReference() == localMain.fullReference() || !remote)
        return {};
    const auto counts = getBehindAhead(gitModule, localMain.oidHandle(), remote->oidHandle(), commitStore);
    if (!counts)
        return gitFailure(counts.error());
    // Both sides must have commits of their own for a refusal: 2 and 0 or 0 and 2 pass, 1 and 1
    // fails.
    if (counts->first >= 1 && counts->second >= 1)
        return gitFailure(ResultError::generic(QLatin1Char('\'') + localMain.name() +
                                               QStringLiteral("' is not in sync with '") + remote->name() +
                                               QStringLiteral("'. You must checkout and sync '") +
                                               localMain.name() + QStringLiteral("' first.")));
    return {};
}

} // namespace LeanBranchingMainBranch
