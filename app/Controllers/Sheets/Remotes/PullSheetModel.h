#pragma once

// What the pull sheet and the quick pull choose, without widgets: the remote and remote branch chosen
// first, the branches listed for a remote, whether git is told a branch or pulls the checked-out branch's
// upstream, and the pull that the quick road settles on from a fresh reading of the repository. Values
// only; any thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Controllers/Sheets/Remotes/PushSheetModel.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

namespace PullSheetModel {

// The name of the remote to select: the preselected branch's remote, the upstream's remote, "origin" when
// a remote has that name, the first remote; the empty text without remotes.
QString initialRemoteName(const std::vector<Remote>& remotes, const RemoteBranch* remoteBranchToSelect,
                          const RemoteBranch* upstreamOfActiveBranch);

// The branches of remoteName, by short name in the user's locale, case ignored, digit runs by value.
std::vector<std::shared_ptr<const RemoteBranch>>
branchesOfRemote(const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches,
                 const QString& remoteName);

// The index of the branch to select in branches: the preselected one by full name, then by short name,
// the upstream by full name, the branch named like the active local branch; none when none matches.
std::optional<size_t> initialBranch(const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                    const RemoteBranch* remoteBranchToSelect,
                                    const RemoteBranch* upstreamOfActiveBranch,
                                    const LocalBranch* activeLocalBranch);

// None when branch is the active branch's upstream (git then pulls that upstream), else branch.
std::shared_ptr<const RemoteBranch> branchArgument(const LocalBranch* activeBranch,
                                                   const std::shared_ptr<const RemoteBranch>& branch);

// What a quick pull pulls.
struct QuickPullTarget {
    Remote remote;
    std::shared_ptr<const RemoteBranch> targetBranch;
    std::shared_ptr<const RemoteBranch> branchArgument;
};

// The given branch when its remote is configured, else the active branch's upstream when it is among the
// remote branches and its remote is configured; none otherwise (detached HEAD, no upstream, …), and the
// sheet is needed. snapshotActiveBranch is the tab's current active branch, which decides whether a given
// branch is named on the command line.
std::optional<QuickPullTarget> quickPullTarget(const PushSheetModel::Contents& contents,
                                               const std::shared_ptr<const RemoteBranch>& givenBranch,
                                               const LocalBranch* snapshotActiveBranch);

} // namespace PullSheetModel
