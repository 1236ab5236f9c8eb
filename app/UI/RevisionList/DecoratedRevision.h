#pragma once

// What the commit list knows about one visible row apart from the commit itself: whether it is the
// checked-out commit, whether HEAD reaches it, whether it is ahead of or behind the checked-out branch's
// upstream, the reference labels that point at it, and its graph. The rows live as plain records in one
// vector of the data source, their segments and labels in shared arenas; a DecoratedRevision is a light
// view of one of them, valid while the data source keeps its list.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Models/OidHandle.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "UI/RevisionList/GraphLanes.h"
#include "UI/RevisionList/RevisionVisualGraph.h"

class RevisionsDataSource;

// One reference label of a row.
struct DecoratedReference {
    std::shared_ptr<const Reference> reference;
    // The theme image name of the label's icon, drawn at 16 x 16 points: remote branches, and local
    // branches checked out in a worktree.
    std::optional<QString> icon;
    // For branches, the line id of the row's lane, which colours the label.
    std::optional<uint8_t> graphColumn;
};

enum class AheadBehindState : uint8_t {
    none,
    // On the checked-out branch but not on its upstream.
    ahead,
    // On the upstream but not on the checked-out branch.
    behind,
};

// The stored form of one decorated row: 20 bytes, no allocation of its own. The row's segments and labels
// run from the previous row's ends to its own.
struct DecoratedRevisionRecord {
    int32_t row = 0;
    uint32_t linesEnd = 0;
    uint32_t referencesEnd = 0;
    uint8_t currentCommitColumn = graphNone;
    uint8_t lineId = graphNone;
    bool isHead = false;
    bool isReachable = false;
    AheadBehindState aheadBehind = AheadBehindState::none;
};

class DecoratedRevision {
public:
    using AheadBehindState = ::AheadBehindState;

    DecoratedRevision(const RevisionsDataSource& source, int64_t row)
        : source_(&source)
        , row_(row) {}

    int64_t row() const { return row_; }
    bool isHead() const { return record().isHead; }
    bool isReachable() const { return record().isReachable; }
    AheadBehindState aheadBehind() const { return record().aheadBehind; }
    std::span<const DecoratedReference> references() const;
    GraphInfo graphInfo() const;
    // The current graph of the list: it begins with the rows the row was decorated in.
    const std::shared_ptr<const RevisionVisualGraph>& revisionVisualGraph() const;
    OidHandle oidHandle() const;
    // Absent until the header page of the row has loaded.
    const RevisionHeader* revisionHeader() const;

    // The row's commit with its id from the store and its loaded header; none while the header is missing.
    std::optional<Revision> makeRevision(const CommitStore& commitStore) const;

private:
    const DecoratedRevisionRecord& record() const;

    const RevisionsDataSource* source_;
    int64_t row_;
};
