#pragma once

// The flat form of a repository's references as the refresh reads them: parallel lists of full names,
// commit handles and committer dates, the symbolic references, where the local branches, remote branches
// and tags lie in the name list, the upstream of each local branch, two hashes that show cheaply that
// nothing changed, and HEAD. Immutable; shared through std::shared_ptr between the refresh job's thread
// and the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Models/OidHandle.h"
#include "Models/UpstreamTrackingReference.h"

// A reference that the reading left out because it is broken (an empty or garbled file, a missing
// object), with why, as the library words it.
struct SkippedReference {
    QString name;
    QString reason;
    friend bool operator==(const SkippedReference&, const SkippedReference&) = default;
};

class ReferenceStorage {
public:
    using UpstreamTrackingReference = ::UpstreamTrackingReference;

    // Indexes lowerBound up to, not including, upperBound.
    struct Range {
        int64_t lowerBound = 0;
        int64_t upperBound = 0;

        bool contains(int64_t index) const { return index >= lowerBound && index < upperBound; }
        int64_t count() const { return upperBound - lowerBound; }
        bool isEmpty() const { return upperBound == lowerBound; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    // refs holds each kind of name together (an entry "HEAD" first when present), the local branches in
    // plain text order, the order the library lists them in; oidHandles and (when not empty)
    // committerDates are parallel to it, symrefTargets to symrefs. upstreams is sorted by local, as
    // GitConfig::readUpstreams gives it.
    ReferenceStorage(QStringList refs, std::vector<OidHandle> oidHandles, uint64_t refsHash,
                     std::vector<QDateTime> committerDates, QStringList symrefs, QStringList symrefTargets,
                     const std::vector<UpstreamTrackingReference>& upstreams,
                     std::vector<SkippedReference> skipped = {});

    // The shared storage without references, made once.
    static const std::shared_ptr<const ReferenceStorage>& empty();

    // The hash of an upstream list that upstreamsHash holds: a loader compares a new list's hash with it to
    // see whether the upstreams changed.
    static int64_t upstreamsHashOf(const std::vector<UpstreamTrackingReference>& upstreams);

    // The references as if HEAD pointed at oidHandle (or at nothing): HEAD is no longer symbolic, its entry
    // is set, inserted first or removed, and the ranges move with it; no active branch.
    std::shared_ptr<const ReferenceStorage> replacingHead(std::optional<OidHandle> oidHandle) const;

    const QStringList& refs() const { return refs_; }
    const std::vector<OidHandle>& oidHandles() const { return oidHandles_; }
    const QStringList& symrefs() const { return symrefs_; }
    const QStringList& symrefTargets() const { return symrefTargets_; }
    uint64_t refsHash() const { return refsHash_; }
    // Empty when the loader read no dates.
    const std::vector<QDateTime>& committerDates() const { return committerDates_; }
    Range localBranches() const { return localBranches_; }
    Range remoteBranches() const { return remoteBranches_; }
    Range tags() const { return tags_; }
    // For local branch k (at index localBranches().lowerBound + k) its upstream's full name, or none.
    const std::vector<std::optional<QString>>& upstreams() const { return upstreams_; }
    int64_t upstreamsHash() const { return upstreamsHash_; }
    std::optional<OidHandle> headOidHandle() const { return headOidHandle_; }
    // The local branch HEAD points at, as an index into refs.
    std::optional<int64_t> activeBranchIndex() const { return activeBranchIndex_; }
    // The broken references left out of the lists, in the order they were read.
    const std::vector<SkippedReference>& skippedReferences() const { return skipped_; }

private:
    QStringList refs_;
    std::vector<OidHandle> oidHandles_;
    QStringList symrefs_;
    QStringList symrefTargets_;
    uint64_t refsHash_ = 0;
    std::vector<QDateTime> committerDates_;
    Range localBranches_;
    Range remoteBranches_;
    Range tags_;
    std::vector<std::optional<QString>> upstreams_;
    int64_t upstreamsHash_ = 0;
    std::optional<OidHandle> headOidHandle_;
    std::optional<int64_t> activeBranchIndex_;
    std::vector<SkippedReference> skipped_;
};

// A reference name mapped through (source, destination) refspec pairs, the first matching pair winning: a
// source without "*" matches only itself and gives the whole destination; a source with "*" matches names
// with its prefix and suffix and puts the middle in place of the destination's "*" (a destination without
// "*" gives nothing for that pair).
std::optional<QString> mapThroughRefspecs(const QString& name,
                                          const std::vector<std::pair<QString, QString>>& refspecs);
