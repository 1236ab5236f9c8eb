/*
 * Chooses the rows of the commit list in one pass over a page of history. The constructor stores
 * its inputs and runs buildRows, which gathers the commits the history may start from, then walks
 * the page from top to bottom and passes visibility from a commit to its parents; appendRow adds a
 * chosen commit below its stashes. The walk relies on the page listing a commit before its
 * parents. Afterwards the const lookups turn a row back into its commit, its parents and its
 * collapsed state, by the same rule that chose the rows.
 */
#include "UI/RevisionList/RevisionVisualGraph.h"

#include <algorithm>

#include <QLatin1String>

#include "Platform/Log.h"
#include "Utils/OidHandleSet.h"

namespace {

// A reference that can start the shown history: branches, tags, bisect marks, and remote branches other
// than a remote's own HEAD. Notes, the stash reference and the like never do.
bool isTipCandidate(const ReferenceStorage& references, int64_t index, const QString& name) {
    if (references.localBranches().contains(index) || references.tags().contains(index))
        return true;
    if (references.remoteBranches().contains(index)) {
        constexpr qsizetype remotesPrefixLength = 13; // "refs/remotes/"
        // The first slash after the prefix ends the remote's name: "refs/remotes/origin/HEAD"
        // leaves "HEAD" and is refused, while "refs/remotes/origin/fix/HEAD" leaves "fix/HEAD" and
        // is accepted.
        const QStringView rest = QStringView(name).mid(std::min(remotesPrefixLength, name.size()));
        const qsizetype slash = rest.indexOf(u'/');
        return slash >= 0 && rest.mid(slash + 1) != QLatin1String("HEAD");
    }
    return name.startsWith(QLatin1String("refs/bisect/"));
}

// A merge is collapsed when its toggle differs from the default.
bool isCollapsedIn(const CollapseState& state, OidHandle oidHandle) {
    // In collapse-all mode a toggled handle is an expanded merge, otherwise it is a collapsed one.
    // The parent count is not looked at here, so callers must check that the commit is a merge.
    return state.collapseAllMode() != state.toggledHandles().contains(oidHandle);
}

ReferenceFilterState stateOf(const ReferenceFilter& filter, const QString& name) {
    return filter.state().isEmpty() ? ReferenceFilterState::none : filter.stateOf(name);
}

} // namespace

RevisionVisualGraph::RevisionVisualGraph(std::shared_ptr<const RevisionStorage> revisionStorage,
                                         const ReferenceStorage& references, const ReferenceFilter& filter,
                                         std::shared_ptr<const RepositoryStashes> stashes, bool showStashes,
                                         bool reflog, std::shared_ptr<const CollapseState> collapseState)
    : revisionStorage_(std::move(revisionStorage))
    , stashes_(std::move(stashes))
    , showStashes_(showStashes)
    , collapseState_(std::move(collapseState)) {
    // The references and the filter are read during this call and not kept, so they need not
    // outlive the constructor.
    buildRows(references, filter, reflog);
}

const std::shared_ptr<const RevisionVisualGraph>& RevisionVisualGraph::empty() {
    static const auto graph = std::make_shared<const RevisionVisualGraph>(
        RevisionStorage::empty(), *ReferenceStorage::empty(), *ReferenceFilter::empty(),
        RepositoryStashes::empty(), true, false, CollapseState::empty());
    return graph;
}

void RevisionVisualGraph::appendRow(uint32_t index, OidHandle oidHandle) {
    if (showStashes_ && !stashes_->stashIndexesByParent().empty()) {
        const auto found = stashes_->stashIndexesByParent().find(oidHandle);
        if (found != stashes_->stashIndexesByParent().end()) {
            for (const uint32_t stash : found->second)
                visibleItems_.push_back(stashes_->handle(stash));
        }
    }
    visibleItems_.push_back(RevisionStorage::Handle::row(index, revisionStorage_->gen()));
}

void RevisionVisualGraph::buildRows(const ReferenceStorage& references, const ReferenceFilter& filter,
                                    bool reflog) {
    const size_t pageCount = revisionStorage_->rowCount();
    if (pageCount > RevisionStorage::maxRowCount) {
        TARN_LOG_WARNING("The commit list shows the first {} of {} loaded commits: a row index has 23 bits",
                         RevisionStorage::maxRowCount, pageCount);
    }
    usedCommitCount_ = static_cast<uint32_t>(std::min<size_t>(pageCount, RevisionStorage::maxRowCount));
    const uint32_t count = usedCommitCount_;
    const std::vector<OidHandle>& handles = revisionStorage_->handles();

    OidHandleSet tips;
    if (!reflog) {
        const QStringList& refs = references.refs();
        const std::vector<OidHandle>& targets = references.oidHandles();
        const auto addCandidates = [&](auto&& accept) {
            // Names and targets are parallel lists; the shorter one bounds the index into both.
            const qsizetype refCount =
                std::min<qsizetype>(refs.size(), static_cast<qsizetype>(targets.size()));
            for (qsizetype index = 0; index < refCount; ++index) {
                if (isTipCandidate(references, index, refs[index]) && accept(index, refs[index]))
                    tips.insert(targets[static_cast<size_t>(index)]);
            }
        };
        if (filter.isFilterEnabled() || filter.isHideEnabled()) {
            // Without an active branch no reference stands for HEAD, so its commit is added
            // directly. With one, that branch has to pass the filter like the others.
            if (!references.activeBranchIndex() && references.headOidHandle())
                tips.insert(*references.headOidHandle());
            addCandidates([&](qsizetype, const QString& name) {
                const ReferenceFilterState state = stateOf(filter, name);
                if (state == ReferenceFilterState::hide || state == ReferenceFilterState::inheritedHide)
                    return false;
                if (filter.isFilterEnabled())
                    return state == ReferenceFilterState::filter ||
                           state == ReferenceFilterState::inheritedFilter;
                return true;
            });
        } else if (filter.hideTags() ||
                   (collapseState_->collapseAllMode() || !collapseState_->toggledHandles().empty())) {
            if (references.headOidHandle())
                tips.insert(*references.headOidHandle());
            addCandidates([&](qsizetype index, const QString&) {
                return !(filter.hideTags() && references.tags().contains(index));
            });
        }
    }

    size_t stashCount = showStashes_ ? stashes_->handles().size() : 0;
    visibleItems_.reserve(count + stashCount);

    // No tips means no restriction, as for the reflog or when nothing is filtered, hidden or
    // toggled. Every used commit becomes a row and collapsesMerges_ stays false.
    if (tips.empty()) {
        for (uint32_t index = 0; index < count; ++index)
            appendRow(index, handles[index]);
        return;
    }

    collapsesMerges_ = true;
    OidHandleSet shown;  // reached through a visible path
    OidHandleSet hidden; // reached only through collapsed merges
    for (uint32_t index = 0; index < count; ++index) {
        const OidHandle oidHandle = handles[index];
        // All three sets give up the commit before anything is decided, so that no entry for a
        // commit already passed stays behind.
        const bool inShown = shown.remove(oidHandle);
        const bool inHidden = hidden.remove(oidHandle);
        const bool inTips = tips.remove(oidHandle);
        const auto parents = revisionStorage_->parents(index);
        // Being hidden wins over being a tip, and being shown wins over being hidden. A collapsed
        // merge with parents A and B puts A in shown and B in hidden; B then gets no row, even if
        // a branch points at it, and hides its own parents in turn. If another visible child leads
        // to B as well, B is also in shown and gets its row.
        if (!inShown && inHidden) {
            for (const OidHandle parent : parents) {
                if (!shown.contains(parent))
                    hidden.insert(parent);
            }
            continue;
        }
        if (!inShown && !inTips)
            continue;
        appendRow(index, oidHandle);
        const OidHandle* parent = parents.begin();
        if (parent == parents.end())
            continue;
        shown.insert(*parent++);
        // The first parent is already consumed, so one parent left is enough to make this a merge.
        // Collapsing hides all the remaining parents, not just the second.
        const bool collapsed = parents.end() - parent >= 1 && isCollapsedIn(*collapseState_, oidHandle);
        for (; parent != parents.end(); ++parent) {
            if (collapsed)
                hidden.insert(*parent);
            else
                shown.insert(*parent);
        }
    }
}

OidHandle RevisionVisualGraph::oidHandle(int64_t row) const {
    const RevisionStorage::Handle item = visibleItems_[static_cast<size_t>(row)];
    if (item.isStash())
        return stashes_->handles()[item.index()];
    return revisionStorage_->handles()[item.index()];
}

// The set is taken by value and used up: a found handle is erased, which ends the walk early once
// all are found. For rows A, B, C and the request {C, X} the result is row 2, with X missing.
RevisionVisualGraph::RowsForHandles RevisionVisualGraph::rows(std::unordered_set<OidHandle> handles) const {
    RowsForHandles result;
    for (int64_t row = 0; row < rowCount() && !handles.empty(); ++row) {
        if (handles.erase(oidHandle(row)) != 0)
            result.rows.push_back(row);
    }
    result.missing = std::move(handles);
    return result;
}

// The span points into the page or the stash list, which this graph keeps alive; it must not
// outlive them.
std::span<const OidHandle> RevisionVisualGraph::parentHandles(int64_t row) const {
    const RevisionStorage::Handle item = visibleItems_[static_cast<size_t>(row)];
    if (item.isStash())
        return std::span<const OidHandle>(stashes_->parentHandles()).subspan(item.index(), 1);
    const auto parents = revisionStorage_->parents(item.index());
    return std::span<const OidHandle>(parents.begin(), parents.end());
}

bool RevisionVisualGraph::isCollapsed(int64_t row) const {
    if (!collapsesMerges_ || isStash(row))
        return false;
    const RevisionStorage::Handle item = visibleItems_[static_cast<size_t>(row)];
    // The parent count matters because in collapse-all mode the state alone would call an ordinary
    // commit collapsed too.
    return revisionStorage_->parentCount(item.index()) >= 2 &&
           isCollapsedIn(*collapseState_, revisionStorage_->handles()[item.index()]);
}

std::span<const OidHandle> RevisionVisualGraph::visibleParentHandles(int64_t row) const {
    const std::span<const OidHandle> parents = parentHandles(row);
    // This matches the walk in buildRows, which leads on visibly from a collapsed merge through
    // its first parent alone, so no line is drawn from it to a parent that may have no row.
    if (parents.size() >= 2 && isCollapsed(row))
        return parents.first(1);
    return parents;
}
