#pragma once

// The reference part of a repository snapshot: the Reference objects made from one ReferenceStorage,
// sorted and split by kind, with the active branch, the worktree's reference filter, the pinned
// references, the symbolic references, and for each commit the references that point at it (so that the
// commit list finds a row's labels with one lookup). Immutable; shared through std::shared_ptr.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>

#include "Models/OidHandle.h"
#include "Models/Reference.h"
#include "Models/ReferenceFilter.h"
#include "Models/ReferenceStorage.h"

class RepositoryReferences {
public:
    struct Symref {
        // For example "HEAD".
        QString name;
        // The full name it points at.
        QString target;

        friend bool operator==(const Symref&, const Symref&) = default;
    };

    // filter must have been built for the same storage; pinnedReferences are full names as the settings
    // hold them.
    RepositoryReferences(std::shared_ptr<const ReferenceStorage> referenceStorage,
                         std::shared_ptr<const ReferenceFilter> filter, QStringList pinnedReferences);

    // Made once from the empty storage and the empty filter, without pins.
    static const std::shared_ptr<const RepositoryReferences>& empty();

    const std::shared_ptr<const ReferenceStorage>& referenceStorage() const { return referenceStorage_; }
    // Every reference (bisect marks included), sorted by Reference::compare.
    const std::vector<std::shared_ptr<const Reference>>& items() const { return items_; }
    // The references of each kind, in items order.
    const std::vector<std::shared_ptr<const LocalBranch>>& localBranches() const { return localBranches_; }
    const std::vector<std::shared_ptr<const RemoteBranch>>& remoteBranches() const { return remoteBranches_; }
    const std::vector<std::shared_ptr<const Tag>>& tags() const { return tags_; }
    // The branch HEAD points at; null when HEAD is detached or its branch has no commit yet.
    const std::shared_ptr<const LocalBranch>& activeBranch() const { return activeBranch_; }
    // The branch that HEAD names while it has no commit yet (a new repository, an orphan branch): its
    // name without "refs/heads/". None when HEAD is on an existing branch, detached, or not read.
    std::optional<QString> unbornBranchName() const;
    const std::shared_ptr<const ReferenceFilter>& filter() const { return filter_; }
    const QStringList& pinnedReferences() const { return pinnedReferences_; }
    const std::vector<Symref>& symrefs() const { return symrefs_; }
    // The pinned names that exist among items.
    const QSet<QString>& pinned() const { return pinned_; }
    std::optional<OidHandle> headOidHandle() const { return headOidHandle_; }
    // The commits of the references whose names contain text, ignoring case, in items order: what the
    // commit list's search counts as a match besides the commits' own texts.
    std::vector<OidHandle> oidHandlesOfReferencesNamedLike(const QString& text) const;
    // For each commit, the indexes in items of the references that point at it, ascending.
    const std::unordered_map<OidHandle, std::vector<uint32_t>>& referencesByOidHandle() const {
        return referencesByOidHandle_;
    }

    // What HEAD is on, for the dialogs: the active branch's name; while detached the 7-digit id of the HEAD
    // commit from the repository's store (its sha() of a handle); none without a HEAD commit.
    template <typename Store> std::optional<QString> headName(const Store& commitStore) const {
        if (activeBranch_)
            return activeBranch_->name();
        if (!headOidHandle_)
            return std::nullopt;
        return commitStore.sha(*headOidHandle_).shortHexString();
    }

    // The first local branch whose upstream is reference's full name.
    std::shared_ptr<const LocalBranch> localBranch(const Reference& withUpstream) const;

    // HEAD, headOidHandle, the active branch, the items, the pins, the filter and the symbolic references;
    // the storage and what is derived from it do not count.
    friend bool operator==(const RepositoryReferences& left, const RepositoryReferences& right);

private:
    std::shared_ptr<const ReferenceStorage> referenceStorage_;
    std::vector<std::shared_ptr<const Reference>> items_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches_;
    std::vector<std::shared_ptr<const Tag>> tags_;
    std::shared_ptr<const LocalBranch> activeBranch_;
    std::shared_ptr<const ReferenceFilter> filter_;
    QStringList pinnedReferences_;
    std::vector<Symref> symrefs_;
    QSet<QString> pinned_;
    std::optional<OidHandle> headOidHandle_;
    std::unordered_map<OidHandle, std::vector<uint32_t>> referencesByOidHandle_;
};
