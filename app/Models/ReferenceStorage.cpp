/*
 * Keeps a snapshot of the references as parallel lists that share one index, and derives from them
 * the index range of each kind, the active branch, the upstream of each local branch and the
 * commit of HEAD. The derivation needs refs and upstreams in the same plain text order, with the
 * names of a kind standing together. replacingHead makes a changed copy for a detached or absent
 * HEAD and must keep lists and ranges in step. mapThroughRefspecs stands apart and only rewrites
 * names.
 */
#include "Models/ReferenceStorage.h"

#include "Extensions/Foundation/DateExtensions.h"
#include "Extensions/Foundation/TextOrdering.h"

namespace {

const QString kHead = QStringLiteral("HEAD");

enum class Kind { localBranch, remoteBranch, tag, other };

// Case-sensitive; HEAD, stashes and bisect marks fall under other and belong to no range.
Kind kindOf(const QString& name) {
    if (name.startsWith(QLatin1String("refs/heads/")))
        return Kind::localBranch;
    if (name.startsWith(QLatin1String("refs/remotes/")))
        return Kind::remoteBranch;
    if (name.startsWith(QLatin1String("refs/tags/")))
        return Kind::tag;
    return Kind::other;
}

// Moves a range that holds names by delta; an empty range stays empty at index 0.
ReferenceStorage::Range shifted(ReferenceStorage::Range range, int64_t from, int64_t delta) {
    // from is an index in the list before the change; a range that starts below it keeps its
    // place.
    if (range.isEmpty() || range.lowerBound < from)
        return range;
    return {range.lowerBound + delta, range.upperBound + delta};
}

} // namespace

ReferenceStorage::ReferenceStorage(QStringList refs, std::vector<OidHandle> oidHandles, uint64_t refsHash,
                                   std::vector<QDateTime> committerDates, QStringList symrefs,
                                   QStringList symrefTargets,
                                   const std::vector<UpstreamTrackingReference>& upstreams,
                                   std::vector<SkippedReference> skipped)
    : refs_(std::move(refs))
    , oidHandles_(std::move(oidHandles))
    , symrefs_(std::move(symrefs))
    , symrefTargets_(std::move(symrefTargets))
    , refsHash_(refsHash)
    , committerDates_(std::move(committerDates))
    , upstreamsHash_(upstreamsHashOf(upstreams))
    , skipped_(std::move(skipped)) {
    std::optional<QString> headTarget;
    // symrefs_ and symrefTargets_ are parallel. A HEAD without an entry here is not symbolic, and
    // headTarget stays empty.
    if (const qsizetype head = symrefs_.indexOf(kHead); head >= 0 && head < symrefTargets_.size())
        headTarget = symrefTargets_[head];

    // first stays -1 until a name of the kind is seen.
    struct Extent {
        int64_t first = -1;
        int64_t count = 0;
    };
    Extent local, remote, tag;
    for (qsizetype index = 0; index < refs_.size(); ++index) {
        Extent* extent = nullptr;
        switch (kindOf(refs_[index])) {
        case Kind::localBranch:
            extent = &local;
            break;
        case Kind::remoteBranch:
            extent = &remote;
            break;
        case Kind::tag:
            extent = &tag;
            break;
        case Kind::other:
            break;
        }
        if (!extent)
            continue;
        if (extent->first < 0)
            extent->first = index;
        ++extent->count;
    }
    const auto rangeOf = [](const Extent& extent) {
        // The upper bound is exclusive and right only for names without gaps: HEAD, two branches
        // and a tag give branches [1, 3) and tags [3, 4).
        return extent.first < 0 ? Range{} : Range{extent.first, extent.first + extent.count};
    };
    localBranches_ = rangeOf(local);
    remoteBranches_ = rangeOf(remote);
    tags_ = rangeOf(tag);

    // One merge pass over two lists in the same plain order.
    size_t cursor = 0;
    // Gets one entry for each local branch, so an index less localBranches_.lowerBound finds its
    // upstream.
    upstreams_.reserve(static_cast<size_t>(localBranches_.count()));
    for (int64_t index = localBranches_.lowerBound; index < localBranches_.upperBound; ++index) {
        const QString& name = refs_[index];
        // Exact: refs/heads/Main and refs/heads/main are two branches.
        if (headTarget && *headTarget == name)
            activeBranchIndex_ = index;
        // Skips upstreams whose branch is not in refs_. With branches a, c and upstreams for b, c,
        // branch a gets none, then b is skipped and c matches. The cursor never goes back, hence
        // the need for equal ordering.
        while (cursor < upstreams.size() && plainTextCompare(upstreams[cursor].local, name) < 0)
            ++cursor;
        if (cursor < upstreams.size() && upstreams[cursor].local == name) {
            upstreams_.emplace_back(upstreams[cursor].targetRef);
            ++cursor;
        } else {
            // The empty entry keeps the later upstreams aligned with their branches.
            upstreams_.emplace_back(std::nullopt);
        }
    }

    // The active branch's commit comes first; a HEAD entry in refs_ serves when no branch is
    // active. With neither, headOidHandle_ keeps its initial value.
    if (activeBranchIndex_ && static_cast<size_t>(*activeBranchIndex_) < oidHandles_.size())
        headOidHandle_ = oidHandles_[static_cast<size_t>(*activeBranchIndex_)];
    else if (const qsizetype head = refs_.indexOf(kHead);
             head >= 0 && static_cast<size_t>(head) < oidHandles_.size())
        headOidHandle_ = oidHandles_[static_cast<size_t>(head)];
}

const std::shared_ptr<const ReferenceStorage>& ReferenceStorage::empty() {
    static const auto storage = std::make_shared<const ReferenceStorage>(
        QStringList{}, std::vector<OidHandle>{}, 0, std::vector<QDateTime>{}, QStringList{}, QStringList{},
        std::vector<UpstreamTrackingReference>{});
    return storage;
}

int64_t ReferenceStorage::upstreamsHashOf(const std::vector<UpstreamTrackingReference>& upstreams) {
    // The seed is fixed at 0, so equal lists give equal hashes; the order of the entries counts
    // too.
    return static_cast<int64_t>(qHashRange(upstreams.begin(), upstreams.end(), 0));
}

std::shared_ptr<const ReferenceStorage>
ReferenceStorage::replacingHead(std::optional<OidHandle> oidHandle) const {
    // Works on a copy, so holders of this snapshot see no change.
    std::shared_ptr<ReferenceStorage> storage(new ReferenceStorage(*this));
    // The new HEAD is no longer symbolic, so its entry and its target leave together.
    if (const qsizetype head = storage->symrefs_.indexOf(kHead); head >= 0) {
        storage->symrefs_.removeAt(head);
        if (head < storage->symrefTargets_.size())
            storage->symrefTargets_.removeAt(head);
    }
    const qsizetype head = storage->refs_.indexOf(kHead);
    int64_t shiftFrom = 0;
    int64_t delta = 0;
    // An existing entry is overwritten in place or removed, and a missing one is inserted at the
    // front if there is a handle. Only removal and insertion move the ranges.
    if (head >= 0) {
        if (oidHandle) {
            storage->oidHandles_[static_cast<size_t>(head)] = *oidHandle;
        } else {
            // The same index leaves each parallel list; committerDates_ may be empty as a whole
            // and is then left so.
            storage->refs_.removeAt(head);
            storage->oidHandles_.erase(storage->oidHandles_.begin() + head);
            if (!storage->committerDates_.empty())
                storage->committerDates_.erase(storage->committerDates_.begin() + head);
            // Only ranges behind the removed entry move: with HEAD at 0, branches [1, 3) become
            // [0, 2).
            shiftFrom = head + 1;
            delta = -1;
        }
    } else if (oidHandle) {
        // The front is the sorted place, since "HEAD" comes before "refs/". With shiftFrom at 0,
        // every range that holds names moves up by one.
        storage->refs_.prepend(kHead);
        storage->oidHandles_.insert(storage->oidHandles_.begin(), *oidHandle);
        // The date handed in here only fills the slot, so that the other dates keep their indexes.
        if (!storage->committerDates_.empty())
            storage->committerDates_.insert(storage->committerDates_.begin(), epochDate());
        delta = 1;
    }
    if (delta != 0) {
        storage->localBranches_ = shifted(localBranches_, shiftFrom, delta);
        storage->remoteBranches_ = shifted(remoteBranches_, shiftFrom, delta);
        storage->tags_ = shifted(tags_, shiftFrom, delta);
    }
    storage->headOidHandle_ = oidHandle;
    // No branch is checked out now. upstreams_ needs no change, being counted from the start of
    // the local range, which moved along with its names.
    storage->activeBranchIndex_ = std::nullopt;
    return storage;
}

std::optional<QString> mapThroughRefspecs(const QString& name,
                                          const std::vector<std::pair<QString, QString>>& refspecs) {
    for (const auto& [source, destination] : refspecs) {
        const qsizetype star = source.indexOf(u'*');
        // A source without a star must equal the name, and its destination is returned unchanged.
        if (star < 0) {
            if (name == source)
                return destination;
            continue;
        }
        const QStringView prefix = QStringView(source).left(star);
        const QStringView suffix = QStringView(source).mid(star + 1);
        // The length test keeps prefix and suffix from overlapping: "aba" starts and ends as
        // "ab*ba" asks but is shorter than 4. The star may stand for nothing.
        if (name.size() < prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        const QStringView middle =
            QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const qsizetype destinationStar = destination.indexOf(u'*');
        // A pattern whose destination has no star is passed over, and the search goes on with the
        // next refspec.
        if (destinationStar < 0)
            continue;
        return destination.left(destinationStar) + middle.toString() + destination.mid(destinationStar + 1);
    }
    return std::nullopt;
}
