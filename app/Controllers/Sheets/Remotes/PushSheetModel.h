#pragma once

// What the push sheet offers and what its Submit pushes, without widgets: the remotes and local branches
// read from the repository, which of them is chosen first, the destinations on the remote for a pair of
// local branch and remote (the upstream's "default" entry or a "new" one, the remote's branches, a custom
// destination and the "Custom…" entry), and the push that a choice gives. The sheet's widgets mirror these
// lists entry for entry. Values only; any thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

// The inputs of one push of a local branch, as the sheet's Submit captures them.
struct PushRequest {
    std::shared_ptr<const GitModule> gitModule;
    Remote remote;
    std::shared_ptr<const LocalBranch> localBranch;
    // The chosen destination when it is a branch (of the remote, or one made for a typed name).
    std::shared_ptr<const RemoteBranch> remoteBranch;
    // The chosen destination when it is a reference typed in full ("refs/…").
    std::optional<QString> refspec;
    bool pushAllTags = false;
    bool force = false;
    bool setUpstream = false;
    // The commit that the destination's remote-tracking branch showed when the user chose to force, so that
    // the lease refuses a remote that moved since; none when there is no such branch.
    std::optional<QString> expectedRemoteId;

    // "Push '<local branch>'".
    QString jobName() const;
};

// One entry of the destination list.
struct PushDestination {
    enum class Kind : uint8_t {
        // The "default (…)" or "new (…)" entry: pushes to what git's upstream setting names.
        upstream,
        remoteBranch,
        refspec,
        separator,
        // "Custom…": asks for a destination.
        custom,
    };
    Kind kind = Kind::separator;
    QString title;
    std::shared_ptr<const RemoteBranch> remoteBranch;
    QString refspec;
    // Shown with the branch image.
    bool branchImage = false;

    static PushDestination separator() { return {}; }
    // The entry without a destination of its own: git's upstream setting decides.
    static PushDestination toUpstream() {
        PushDestination entry;
        entry.kind = Kind::upstream;
        return entry;
    }
};

struct PushDestinations {
    std::vector<PushDestination> entries;
    // The entry chosen first; none leaves the list's own choice.
    std::optional<size_t> selected;
};

namespace PushSheetModel {

// What the sheet loads: the remotes in configuration order (sorted by name), the local branches sorted for
// the menu, every remote branch unsorted, and the remote that the active branch's upstream belongs to.
struct Contents {
    std::vector<Remote> remotes;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches;
    std::vector<std::shared_ptr<const RemoteBranch>> allRemoteBranches;
    std::shared_ptr<const LocalBranch> activeBranch;
    std::optional<QString> activeUpstreamRemote;
};

// Reads the remotes, the git configuration (for the upstreams) and the references afresh; the first
// failure as it is.
GitResult<Contents> read(const GitModule& gitModule, const CommitStore& commitStore);

// Names in the user's locale, case ignored, digit runs by value; equal names keep their order.
void sortLocalBranches(std::vector<std::shared_ptr<const LocalBranch>>& branches);
void sortRemoteBranches(std::vector<std::shared_ptr<const RemoteBranch>>& branches);

// The index of the remote to select when the sheet loads: the opener's, the active branch's upstream
// remote, recentRemote (only with two or more remotes), "origin", the first; none without remotes.
std::optional<size_t> initialRemote(const std::vector<Remote>& remotes,
                                    const std::optional<QString>& remoteToSelect,
                                    const std::optional<QString>& activeUpstreamRemote,
                                    const std::optional<QString>& recentRemote);
// The index of the local branch to select: the opener's, the active one, the first.
std::optional<size_t> initialLocalBranch(const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                                         const std::optional<QString>& localBranchToSelect);
// The remote to select after the user picked branch: its upstream's remote, recentRemote (two or more
// remotes), "origin", the first; none without remotes.
std::optional<size_t> remoteForLocalBranch(const std::vector<Remote>& remotes, const LocalBranch& branch,
                                           const std::optional<QString>& recentRemote);

// The first branch whose full name is localBranch's upstream.
std::shared_ptr<const RemoteBranch>
upstreamRemoteBranch(const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                     const LocalBranch& localBranch);

// The destination list for pushing localBranch (none: only the remote's branches) to remote.
PushDestinations destinations(const Remote& remote, const LocalBranch* localBranch,
                              const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches,
                              const std::optional<QString>& customRefspec);

// The remote-tracking branch that a push of localBranch to remote with this destination replaces, looked up
// in the snapshot by name (never the made-up branch of a typed name): its commit is the lease's expected
// value.
std::shared_ptr<const RemoteBranch>
replacedRemoteBranch(const Remote& remote, const LocalBranch& localBranch, const PushDestination& destination,
                     const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches);

// The push of a choice. setUpstream only for a branch without upstream with track on.
PushRequest request(std::shared_ptr<const GitModule> gitModule, const Remote& remote,
                    std::shared_ptr<const LocalBranch> localBranch, const PushDestination& destination,
                    bool track, bool pushAllTags, bool force,
                    const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches,
                    const CommitStore* commitStore);

} // namespace PushSheetModel
