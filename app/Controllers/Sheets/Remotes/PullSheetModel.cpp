/*
 * Makes the choices of the pull sheet and the quick pull from the values passed in, and keeps no
 * state. The sheet asks for a remote name, then for that remote's branches, then for an index into
 * that same sorted list. quickPullTarget settles everything in one call and gives nothing when the
 * sheet has to be used. Both roads rely on branchArgument to decide whether the branch must be
 * named to git.
 */
#include "Controllers/Sheets/Remotes/PullSheetModel.h"

#include <algorithm>

namespace PullSheetModel {

namespace {

// The pointer leads into remotes and holds only while that vector lives unchanged, so
// quickPullTarget copies the Remote out.
const Remote* remoteNamed(const std::vector<Remote>& remotes, const QString& name) {
    const auto found = std::find_if(remotes.begin(), remotes.end(),
                                    [&](const Remote& remote) { return remote.name() == name; });
    return found == remotes.end() ? nullptr : &*found;
}

} // namespace

QString initialRemoteName(const std::vector<Remote>& remotes, const RemoteBranch* remoteBranchToSelect,
                          const RemoteBranch* upstreamOfActiveBranch) {
    // Neither this name nor the upstream's is checked against remotes. If that remote is no longer
    // configured, the sheet doesn't find the name and selects nothing.
    if (remoteBranchToSelect)
        return remoteBranchToSelect->remote();
    if (upstreamOfActiveBranch)
        return upstreamOfActiveBranch->remote();
    // Position doesn't matter here: with "backup" listed before "origin", the answer is still
    // "origin".
    if (remoteNamed(remotes, QStringLiteral("origin")))
        return QStringLiteral("origin");
    return remotes.empty() ? QString() : remotes.front().name();
}

std::vector<std::shared_ptr<const RemoteBranch>>
branchesOfRemote(const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches,
                 const QString& remoteName) {
    std::vector<std::shared_ptr<const RemoteBranch>> branches;
    std::copy_if(allRemoteBranches.begin(), allRemoteBranches.end(), std::back_inserter(branches),
                 [&](const auto& branch) { return branch->remote() == remoteName; });
    // Sorting comes before any index is taken, because initialBranch and the sheet's rows count in
    // this order.
    PushSheetModel::sortRemoteBranches(branches);
    return branches;
}

std::optional<size_t> initialBranch(const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                    const RemoteBranch* remoteBranchToSelect,
                                    const RemoteBranch* upstreamOfActiveBranch,
                                    const LocalBranch* activeLocalBranch) {
    const auto firstWhere = [&](auto matches) -> std::optional<size_t> {
        for (size_t index = 0; index < branches.size(); ++index) {
            if (matches(*branches[index]))
                return index;
        }
        return std::nullopt;
    };
    std::optional<size_t> found;
    if (remoteBranchToSelect) {
        found = firstWhere([&](const RemoteBranch& branch) {
            return branch.fullReference() == remoteBranchToSelect->fullReference();
        });
        // The full name can't match once another remote is listed. With origin/main preselected
        // and the remote "fork" chosen, this finds fork's own main.
        if (!found)
            found = firstWhere([&](const RemoteBranch& branch) {
                return branch.shortName() == remoteBranchToSelect->shortName();
            });
    }
    // Each later rule runs only while nothing was found, so the upstream can't displace a
    // preselected branch.
    if (!found && upstreamOfActiveBranch)
        found = firstWhere([&](const RemoteBranch& branch) {
            return branch.fullReference() == upstreamOfActiveBranch->fullReference();
        });
    if (!found && activeLocalBranch)
        found = firstWhere(
            [&](const RemoteBranch& branch) { return branch.shortName() == activeLocalBranch->name(); });
    return found;
}

std::shared_ptr<const RemoteBranch> branchArgument(const LocalBranch* activeBranch,
                                                   const std::shared_ptr<const RemoteBranch>& branch) {
    // Without an active branch, as on a detached HEAD, a given branch is always named. A null
    // branch comes back as null.
    if (activeBranch && branch && activeBranch->upstreamFullReference() == branch->fullReference())
        return nullptr;
    return branch;
}

std::optional<QuickPullTarget> quickPullTarget(const PushSheetModel::Contents& contents,
                                               const std::shared_ptr<const RemoteBranch>& givenBranch,
                                               const LocalBranch* snapshotActiveBranch) {
    // A given branch whose remote isn't configured doesn't end the search; the active branch's
    // upstream is tried next.
    if (givenBranch) {
        if (const Remote* remote = remoteNamed(contents.remotes, givenBranch->remote()))
            return QuickPullTarget{*remote, givenBranch, branchArgument(snapshotActiveBranch, givenBranch)};
    }
    if (!contents.activeBranch || !contents.activeBranch->upstreamFullReference())
        return std::nullopt;
    const std::shared_ptr<const RemoteBranch> upstream =
        PushSheetModel::upstreamRemoteBranch(contents.allRemoteBranches, *contents.activeBranch);
    if (!upstream)
        return std::nullopt;
    const Remote* remote = remoteNamed(contents.remotes, upstream->remote());
    if (!remote)
        return std::nullopt;
    // This is the active branch's own upstream, the case in which branchArgument gives null, so
    // null is written directly.
    return QuickPullTarget{*remote, upstream, nullptr};
}

} // namespace PullSheetModel
