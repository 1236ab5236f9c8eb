/*
 * Turns a repository's remotes and references into the lists of a push dialog, and the entry
 * picked there into a PushRequest. read() loads a snapshot, initialRemote() and
 * initialLocalBranch() pick from it by index, destinations() builds the entries for one pair of
 * remote and local branch, and request() translates the chosen entry. The functions keep no state
 * between calls, so the caller passes the same snapshot of remote branches to destinations() and
 * request(). With force on, request() asks replacedRemoteBranch() which branch of that snapshot
 * the push overwrites and records its commit as the expected one.
 */
#include "Controllers/Sheets/Remotes/PushSheetModel.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/GitConfigFile.h"

namespace {

const QString kOrigin = QStringLiteral("origin");
// Ends in a slash, so that what follows it begins with the remote's name:
// "refs/remotes/origin/main" leaves "origin/main".
const QString kRemotesPrefix = QStringLiteral("refs/remotes/");

std::optional<size_t> indexOfRemote(const std::vector<Remote>& remotes, const QString& name) {
    for (size_t index = 0; index < remotes.size(); ++index) {
        if (remotes[index].name() == name)
            return index;
    }
    return std::nullopt;
}

// The remote named first among the names that exist, else the first remote.
std::optional<size_t> firstExisting(const std::vector<Remote>& remotes,
                                    std::initializer_list<std::optional<QString>> names) {
    // A name that is unset or matches no remote falls through to the next one. With the remotes
    // "backup" and "origin", the names {none, "gone", "origin"} give index 1, and {none, "gone"}
    // gives index 0.
    for (const std::optional<QString>& name : names) {
        if (!name)
            continue;
        if (const std::optional<size_t> index = indexOfRemote(remotes, *name))
            return index;
    }
    if (remotes.empty())
        return std::nullopt;
    return 0;
}

// recentRemote counts only where there is a choice.
std::optional<QString> usableRecentRemote(const std::vector<Remote>& remotes,
                                          const std::optional<QString>& recentRemote) {
    // With a single remote firstExisting() ends at index 0 whatever the names are, so dropping the
    // name changes nothing there.
    return remotes.size() >= 2 ? recentRemote : std::nullopt;
}

template <typename Branch>
void sortByName(std::vector<std::shared_ptr<const Branch>>& branches, QString (*name)(const Branch&)) {
    std::stable_sort(branches.begin(), branches.end(), [name](const auto& left, const auto& right) {
        return localizedNumericCompare(name(*left), name(*right), Qt::CaseInsensitive) < 0;
    });
}

QString localName(const LocalBranch& branch) {
    return branch.name();
}
QString remoteShortName(const RemoteBranch& branch) {
    return branch.shortName();
}

// The branch name on the remote that the "new" entry proposes: the branch part of the upstream (which may
// belong to another remote), else the local name.
QString proposedTarget(const LocalBranch& localBranch) {
    const std::optional<QString>& upstream = localBranch.upstreamFullReference();
    if (upstream) {
        // "refs/remotes/fork/feature/x" leaves "fork/feature/x", and cutting at the first slash
        // gives "feature/x": later slashes belong to the branch. An upstream outside
        // refs/remotes/, such as "refs/heads/main", has no such part and falls through to the
        // local name.
        const qsizetype at = upstream->indexOf(kRemotesPrefix);
        if (at >= 0) {
            const QString rest = upstream->mid(at + kRemotesPrefix.size());
            const qsizetype slash = rest.indexOf(u'/');
            if (slash >= 0)
                return rest.mid(slash + 1);
        }
    }
    return localBranch.name();
}

} // namespace

QString PushRequest::jobName() const {
    return QStringLiteral("Push '") + (localBranch ? localBranch->name() : QString()) + '\'';
}

namespace PushSheetModel {

GitResult<Contents> read(const GitModule& gitModule, const CommitStore& commitStore) {
    const auto remotes = readRepositoryRemotes(gitModule);
    if (!remotes)
        return gitFailure(remotes.error());
    const auto config = readGitConfig(gitModule.gitConfigUrl());
    if (!config)
        return gitFailure(config.error());
    // The references are read with the parsed configuration, which is why that comes first.
    // Contents is filled after all three reads have succeeded, so a caller never gets a partial
    // one.
    const auto storage = GetReferencesGitCommand::execute(gitModule, **config, false, commitStore);
    if (!storage)
        return gitFailure(storage.error());
    Contents contents;
    contents.remotes = (*remotes)->items();
    contents.localBranches = GetReferencesGitCommand::localBranches(**storage);
    contents.allRemoteBranches = GetReferencesGitCommand::remoteBranches(**storage);
    sortLocalBranches(contents.localBranches);
    for (const auto& branch : contents.localBranches) {
        if (branch->isActive()) {
            contents.activeBranch = branch;
            break;
        }
    }
    if (contents.activeBranch) {
        // Needs the upstream to be among the references just read. An upstream that is configured
        // but has no remote-tracking branch here leaves activeUpstreamRemote unset, and
        // initialRemote() moves on to its next name.
        if (const auto upstream = upstreamRemoteBranch(contents.allRemoteBranches, *contents.activeBranch)) {
            // Remote-tracking branches can outlast the remote they came from, so the name counts
            // only while such a remote is configured.
            if (indexOfRemote(contents.remotes, upstream->remote()))
                contents.activeUpstreamRemote = upstream->remote();
        }
    }
    return contents;
}

void sortLocalBranches(std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    sortByName(branches, &localName);
}

void sortRemoteBranches(std::vector<std::shared_ptr<const RemoteBranch>>& branches) {
    sortByName(branches, &remoteShortName);
}

std::optional<size_t> initialRemote(const std::vector<Remote>& remotes,
                                    const std::optional<QString>& remoteToSelect,
                                    const std::optional<QString>& activeUpstreamRemote,
                                    const std::optional<QString>& recentRemote) {
    // With the remotes "backup", "fork" and "origin", no opener's remote, no upstream remote and
    // "fork" as the recent one, the result is 1. Without the recent one it is 2, by way of
    // "origin".
    return firstExisting(
        remotes, {remoteToSelect, activeUpstreamRemote, usableRecentRemote(remotes, recentRemote), kOrigin});
}

std::optional<size_t> initialLocalBranch(const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                                         const std::optional<QString>& localBranchToSelect) {
    if (localBranchToSelect) {
        for (size_t index = 0; index < branches.size(); ++index) {
            if (branches[index]->name() == *localBranchToSelect)
                return index;
        }
    }
    // Reached also when the requested name is no longer in the list. With a detached HEAD no
    // branch is active, and the first one is taken.
    for (size_t index = 0; index < branches.size(); ++index) {
        if (branches[index]->isActive())
            return index;
    }
    if (branches.empty())
        return std::nullopt;
    return 0;
}

std::optional<size_t> remoteForLocalBranch(const std::vector<Remote>& remotes, const LocalBranch& branch,
                                           const std::optional<QString>& recentRemote) {
    // Asks the branch itself for its upstream's remote, so unlike activeUpstreamRemote in read()
    // this works without a matching remote branch in the snapshot.
    return firstExisting(remotes,
                         {branch.upstreamRemote(), usableRecentRemote(remotes, recentRemote), kOrigin});
}

std::shared_ptr<const RemoteBranch>
upstreamRemoteBranch(const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                     const LocalBranch& localBranch) {
    const std::optional<QString>& upstream = localBranch.upstreamFullReference();
    if (!upstream)
        return nullptr;
    // Compares full names, so the answer depends on the list passed in: read() passes the branches
    // of all remotes, destinations() those of one remote, where an upstream on another remote
    // gives null.
    for (const auto& branch : branches) {
        if (branch->fullReference() == *upstream)
            return branch;
    }
    return nullptr;
}

// Builds the list from top to bottom: the "default" or "new" entry and a separator, the remote's
// branches and a separator, the custom destination, "Custom…". Indexes are noted just before an
// entry is pushed, so they stay right whichever parts are left out. For a local "topic" without
// upstream and a remote holding dev and main, the list is new, separator, dev, main, separator,
// "Custom…", with index 0 selected.
PushDestinations destinations(const Remote& remote, const LocalBranch* localBranch,
                              const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches,
                              const std::optional<QString>& customRefspec) {
    PushDestinations result;
    std::vector<std::shared_ptr<const RemoteBranch>> branches;
    for (const auto& branch : allRemoteBranches) {
        if (branch->remote() == remote.name())
            branches.push_back(branch);
    }
    sortRemoteBranches(branches);
    auto addBranch = [&](const std::shared_ptr<const RemoteBranch>& branch) {
        result.entries.push_back(
            {PushDestination::Kind::remoteBranch, branch->name(), branch, QString(), true});
    };
    // Without a local branch there is nothing to propose, so the list has no separators, no
    // "Custom…" and no selection. The code below may dereference localBranch because of this
    // return.
    if (!localBranch) {
        for (const auto& branch : branches)
            addBranch(branch);
        return result;
    }

    std::optional<size_t> firstEntry;
    std::shared_ptr<const RemoteBranch> candidate;
    if (const auto upstream = upstreamRemoteBranch(branches, *localBranch)) {
        firstEntry = result.entries.size();
        result.entries.push_back({PushDestination::Kind::upstream,
                                  QStringLiteral("default (") + upstream->name() + ')', nullptr, QString(),
                                  true});
    } else {
        const QString target = proposedTarget(*localBranch);
        // A branch that already has the proposed name makes a "new" entry pointless; it is
        // selected in the list instead. For a local "main" without upstream and a remote with dev
        // and main, there is no top entry and index 1 is selected.
        for (const auto& branch : branches) {
            if (branch->shortName() == target) {
                candidate = branch;
                break;
            }
        }
        if (!candidate) {
            firstEntry = result.entries.size();
            result.entries.push_back({PushDestination::Kind::upstream,
                                      QStringLiteral("new (") + remote.name() + '/' + target + ')', nullptr,
                                      QString(), true});
        }
    }
    if (firstEntry)
        result.entries.push_back(PushDestination::separator());

    std::optional<size_t> candidateEntry;
    for (const auto& branch : branches) {
        if (candidate && branch->oidHandle() == candidate->oidHandle() &&
            branch->fullReference() == candidate->fullReference() && !candidateEntry)
            candidateEntry = result.entries.size();
        addBranch(branch);
    }
    if (!branches.empty())
        result.entries.push_back(PushDestination::separator());

    std::optional<size_t> customEntry;
    if (customRefspec) {
        customEntry = result.entries.size();
        // A reference typed in full goes into the entry unchanged, while any other text is taken
        // as a branch name on this remote.
        if (customRefspec->startsWith(QStringLiteral("refs/"))) {
            result.entries.push_back(
                {PushDestination::Kind::refspec, *customRefspec, nullptr, *customRefspec, false});
        } else {
            const QString title = remote.name() + '/' + *customRefspec;
            // This branch need not exist on the remote. It carries the local branch's commit, so
            // its oidHandle() says nothing about what the remote holds; replacedRemoteBranch()
            // therefore looks the name up in the snapshot.
            auto made = std::make_shared<const RemoteBranch>(localBranch->oidHandle(), kRemotesPrefix + title,
                                                             title, localBranch->committerDate(),
                                                             remote.name(), *customRefspec);
            result.entries.push_back({PushDestination::Kind::remoteBranch, title, made, QString(), true});
        }
    }
    result.entries.push_back(
        {PushDestination::Kind::custom, QStringLiteral("Custom\u2026"), nullptr, QString(), false});

    // A custom destination wins over the rest. Otherwise either firstEntry or candidateEntry is
    // set, since the "new" entry is added just when no candidate was found, so a list for a local
    // branch has a selection.
    if (customEntry)
        result.selected = customEntry;
    else if (firstEntry)
        result.selected = firstEntry;
    else
        result.selected = candidateEntry;
    return result;
}

std::shared_ptr<const RemoteBranch>
replacedRemoteBranch(const Remote& remote, const LocalBranch& localBranch, const PushDestination& destination,
                     const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches) {
    QString target;
    switch (destination.kind) {
    case PushDestination::Kind::remoteBranch:
        if (!destination.remoteBranch)
            return nullptr;
        target = destination.remoteBranch->remote() == remote.name() ? destination.remoteBranch->shortName()
                                                                     : localBranch.name();
        break;
    case PushDestination::Kind::upstream: {
        // git pushes to the upstream when it is on this remote, else to the branch's own name.
        const QString prefix = kRemotesPrefix + remote.name() + '/';
        const std::optional<QString>& upstream = localBranch.upstreamFullReference();
        target = upstream && upstream->startsWith(prefix) ? upstream->mid(prefix.size()) : localBranch.name();
        break;
    }
    case PushDestination::Kind::refspec:
    case PushDestination::Kind::separator:
    case PushDestination::Kind::custom:
        return nullptr;
    }
    // The name is rebuilt and looked up even when the entry brought a branch along. No match means
    // that the snapshot knows of no commit to be replaced.
    const QString fullReference = kRemotesPrefix + remote.name() + '/' + target;
    for (const auto& branch : allRemoteBranches) {
        if (branch->fullReference() == fullReference)
            return branch;
    }
    return nullptr;
}

PushRequest request(std::shared_ptr<const GitModule> gitModule, const Remote& remote,
                    std::shared_ptr<const LocalBranch> localBranch, const PushDestination& destination,
                    bool track, bool pushAllTags, bool force,
                    const std::vector<std::shared_ptr<const RemoteBranch>>& allRemoteBranches,
                    const CommitStore* commitStore) {
    // The values follow the order of PushRequest's fields, so a field added or moved there has to
    // be matched here. localBranch is copied, not moved, because it is read again below.
    PushRequest push{std::move(gitModule), remote, localBranch, nullptr, std::nullopt, false, false, false,
                     std::nullopt};
    // The other kinds leave both remoteBranch and refspec unset; for an upstream entry that hands
    // the choice of target to git's own setting.
    if (destination.kind == PushDestination::Kind::remoteBranch)
        push.remoteBranch = destination.remoteBranch;
    else if (destination.kind == PushDestination::Kind::refspec)
        push.refspec = destination.refspec;
    push.setUpstream = localBranch && !localBranch->upstreamFullReference() && track;
    push.pushAllTags = pushAllTags;
    push.force = force;
    if (force && localBranch && commitStore) {
        // The id comes from the snapshot the caller holds, not from a fresh read: a newer value
        // would hide a change that the user has not seen. Without a replaced branch the id stays
        // unset.
        if (const auto replaced = replacedRemoteBranch(remote, *localBranch, destination, allRemoteBranches))
            push.expectedRemoteId = commitStore->sha(replaced->oidHandle()).hexString();
    }
    return push;
}

} // namespace PushSheetModel
