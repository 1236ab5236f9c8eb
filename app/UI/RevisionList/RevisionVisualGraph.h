#pragma once

// The visible rows of the commit list for one page of history: which commits of the page are rows, after
// the reference filter, hidden tags and collapsed merges, with the stashes as extra rows directly above
// the commit they were made on. Built once from its inputs and never changed; a new graph replaces it when
// any input changes, and its identity tells readers whether the list they worked on is still the current
// one. Every part of the commit list addresses commits by row through it.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Models/CollapseState.h"
#include "Models/OidHandle.h"
#include "Models/ReferenceFilter.h"
#include "Models/ReferenceStorage.h"
#include "Models/RepositoryStashes.h"
#include "Models/RevisionStorage.h"

class RevisionVisualGraph {
public:
    // The rows, ascending, whose commit is among the handles asked for, and the handles no row has.
    struct RowsForHandles {
        std::vector<int64_t> rows;
        std::unordered_set<OidHandle> missing;
    };

    // reflog: the page lists the reflog, so every commit of it is a row. A page of more than
    // RevisionStorage::maxRowCount commits is shown up to that count (logged), since a row names its
    // commit in 23 bits.
    RevisionVisualGraph(std::shared_ptr<const RevisionStorage> revisionStorage,
                        const ReferenceStorage& references, const ReferenceFilter& filter,
                        std::shared_ptr<const RepositoryStashes> stashes, bool showStashes, bool reflog,
                        std::shared_ptr<const CollapseState> collapseState);

    // The graph of an empty page, empty references and stash list and the empty collapse state; made
    // once, for views without a repository.
    static const std::shared_ptr<const RevisionVisualGraph>& empty();

    const std::shared_ptr<const RevisionStorage>& revisionStorage() const { return revisionStorage_; }
    const std::shared_ptr<const RepositoryStashes>& stashes() const { return stashes_; }
    bool showStashes() const { return showStashes_; }
    const std::shared_ptr<const CollapseState>& collapseState() const { return collapseState_; }
    const std::vector<RevisionStorage::Handle>& visibleItems() const { return visibleItems_; }
    int64_t rowCount() const { return static_cast<int64_t>(visibleItems_.size()); }
    // The number of page commits the rows were chosen from (the page's count, or the row limit).
    uint32_t usedCommitCount() const { return usedCommitCount_; }
    // Whether the collapse state took effect: a list of every commit collapses nothing.
    bool collapsesMerges() const { return collapsesMerges_; }

    // The commit (or stash commit) of a row below rowCount().
    OidHandle oidHandle(int64_t row) const;
    bool isStash(int64_t row) const { return visibleItems_[static_cast<size_t>(row)].isStash(); }
    RowsForHandles rows(std::unordered_set<OidHandle> handles) const;
    // All parents of a row in parent order: a stash row's one parent, a commit's from the page.
    std::span<const OidHandle> parentHandles(int64_t row) const;
    // The parents as drawn: a collapsed merge keeps only its first parent.
    std::span<const OidHandle> visibleParentHandles(int64_t row) const;
    // The row's commit is a merge drawn collapsed.
    bool isCollapsed(int64_t row) const;

private:
    void buildRows(const ReferenceStorage& references, const ReferenceFilter& filter, bool reflog);
    void appendRow(uint32_t index, OidHandle oidHandle);

    std::shared_ptr<const RevisionStorage> revisionStorage_;
    std::shared_ptr<const RepositoryStashes> stashes_;
    bool showStashes_;
    std::shared_ptr<const CollapseState> collapseState_;
    std::vector<RevisionStorage::Handle> visibleItems_;
    uint32_t usedCommitCount_ = 0;
    bool collapsesMerges_ = false;
};
