/*
 * Turns pointer events on the commit list's graph cells into ring highlights, merge toggles,
 * branch checkouts and a delayed tool tip, and builds the tool tip texts. Moves store the hovered
 * row, its ring rectangle and the pointer position, then set the active merge handle. A change of
 * that handle starts one shared single-shot timer, and the timer runs refreshPopover, which
 * compares the open popover with the handle. The free functions at the end work without the
 * pointer object: they walk the graph's page below a merge and format what they find.
 */
#include "UI/RevisionList/GraphColumnPointer.h"

#include <unordered_map>
#include <unordered_set>

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include "Models/Reference.h"
#include "UI/RevisionList/GraphTooltipContent.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "Utils/StringUtilities.h"

GraphColumnPointer::GraphColumnPointer(QWidget* view)
    : QObject(view)
    , view_(view) {
    // One timer serves opening and closing. Starting it again replaces the pending delay, so the
    // last change of state decides when refreshPopover runs.
    refreshTimer_.setSingleShot(true);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { refreshPopover(); });
}

// The popover is created with the view's window, not this object, so it has to be closed here.
GraphColumnPointer::~GraphColumnPointer() {
    closePopover();
}

void GraphColumnPointer::repaint(std::optional<int64_t> row) {
    if (row && onRowNeedsRepaint)
        onRowNeedsRepaint(*row);
}

void GraphColumnPointer::mouseMoved(const DecoratedRevision* row, const QRect& cell, const QPointF& point) {
    if (!row) {
        mouseExited();
        return;
    }
    // The old row and its state are kept before being overwritten, because a move between rows can
    // change the ring colour in both.
    const std::optional<int64_t> previousRow = hoveredRow_;
    const bool wasOver = isGraphPointMouseOver_;
    hoveredRow_ = row->row();
    hoveredHandle_ = row->oidHandle();
    mergePoint_ = GraphColumnView::graphPointRect(cell, *row);
    pointer_ = point;
    isGraphPointMouseOver_ = mergePoint_ && mergePoint_->contains(point);
    if (previousRow != hoveredRow_) {
        if (wasOver)
            repaint(previousRow);
        if (isGraphPointMouseOver_)
            repaint(hoveredRow_);
    } else if (wasOver != isGraphPointMouseOver_) {
        repaint(hoveredRow_);
    }
    // With tool tips turned off the active handle becomes none even on a ring, which also lets an
    // open popover close after leaveDelay.
    setActiveMergePointHandle(showsTooltip && isGraphPointMouseOver_ ? hoveredHandle_ : std::nullopt);
}

void GraphColumnPointer::mouseExited() {
    if (!hoveredRow_)
        return;
    const bool wasOver = isGraphPointMouseOver_;
    const std::optional<int64_t> row = hoveredRow_;
    // The state is cleared before repaint is called, so a delegate that asks isGraphPointMouseOver
    // during the callback already gets false.
    hoveredRow_.reset();
    hoveredHandle_.reset();
    mergePoint_.reset();
    isGraphPointMouseOver_ = false;
    if (wasOver)
        repaint(row);
    setActiveMergePointHandle(std::nullopt);
}

bool GraphColumnPointer::mousePressed(const DecoratedRevision& row, const QRect& cell, const QPointF& point,
                                      int clickCount, const GraphColumnView::Options& options) {
    const auto mergePoint = GraphColumnView::graphPointRect(cell, row);
    if (mergePoint && mergePoint->contains(point)) {
        // The handle is copied out and the collapsed state read before a callback runs, since
        // toggling may replace the list that row is a view of. Nothing reads row afterwards.
        const OidHandle handle = row.oidHandle();
        if (row.revisionVisualGraph()->isCollapsed(row.row())) {
            if (onMergeExpand)
                onMergeExpand(handle);
        } else if (onMergeCollapse) {
            onMergeCollapse(handle);
        }
        // A pending opening is dropped, but the active handle stays. Further moves on the same
        // ring therefore start no new timer, and the pointer has to leave the ring before a move
        // can ask for the tool tip again.
        refreshTimer_.stop();
        return true;
    }
    if (clickCount == 2) {
        if (const auto branch = GraphColumnView::hitTest(cell, row, point, options).branch()) {
            if (onBranchCheckout)
                onBranchCheckout(branch);
            return true;
        }
    }
    return false;
}

void GraphColumnPointer::reset() {
    mouseExited();
    // mouseExited can start the leave timer through setActiveMergePointHandle, so the timer is
    // stopped after it, not before.
    refreshTimer_.stop();
    closePopover();
}

// Moves that keep the same handle return early; otherwise each small move on a ring would restart
// the 600 ms wait. Going straight from one ring to another uses the opening delay, and the old
// popover stays up until it ends.
void GraphColumnPointer::setActiveMergePointHandle(std::optional<OidHandle> handle) {
    if (handle == activeMergePointHandle_)
        return;
    activeMergePointHandle_ = handle;
    refreshTimer_.start(handle ? openDelay : leaveDelay);
}

void GraphColumnPointer::refreshPopover() {
    const std::optional<OidHandle> target = activeMergePointHandle_;
    if (popover_) {
        if (!target) {
            // A popover under the pointer is left open here. Its onMouseExited starts the timer
            // again, which brings control back to this check.
            if (!popover_->hovered())
                closePopover();
            return;
        }
        if (popover_->oidHandle() == *target)
            return;
        closePopover();
    } else if (!target) {
        return;
    }
    if (!mergePoint_)
        return;
    isGraphPointMouseOver_ = mergePoint_->contains(pointer_);
    showTooltip(*target, *mergePoint_);
}

void GraphColumnPointer::showTooltip(OidHandle handle, const QRectF& mergePoint) {
    if (!view_)
        return;
    GraphTooltipPopover* popover = nullptr;
    if (QWidget* content = GraphTooltipContent::make(view_, handle)) {
        // The owner's view in place of the text.
        popover = new GraphTooltipPopover(handle, QString(), view_->window());
        if (auto* label = popover->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            label->hide();
        popover->layout()->setContentsMargins(0, 0, 0, 0);
        popover->layout()->addWidget(content);
    } else {
        if (!tooltipText)
            return;
        const QString text = tooltipText(handle);
        if (text.isEmpty())
            return;
        popover = new GraphTooltipPopover(handle, text, view_->window());
    }
    // Closing also deletes the popover, and popover_ is a QPointer, so it turns null when the
    // popover is closed by something else and deleted.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // Deletion on close is deferred, so the popover can outlive this object for a moment. The
    // guarded pointer makes a late exit event do nothing.
    popover->onMouseExited = [pointer = QPointer<GraphColumnPointer>(this)] {
        if (pointer)
            pointer->refreshTimer_.start(popoverLeaveDelay);
    };
    const QRect anchor = mergePoint.toAlignedRect();
    popover->showBeside(QRect(view_->mapToGlobal(anchor.topLeft()), anchor.size()));
    popover_ = popover;
}

void GraphColumnPointer::closePopover() {
    if (popover_)
        popover_->close();
    // Cleared at once, because the closed popover still exists until its deferred deletion and
    // refreshPopover would take it for an open one.
    popover_ = nullptr;
}

// Example: M has parents A and B, B has parent A, and the page runs M, B, A. A starts with the
// first mark and B with the further mark, so one commit is pending. Visiting B lists it and gives
// A the second mark as well, nothing is pending, and the result is B alone.
MergedCommits mergedCommits(const RevisionVisualGraph& graph, int64_t row, size_t limit) {
    MergedCommits merged;
    if (row < 0 || row >= graph.rowCount() || graph.isStash(row))
        return merged;
    const auto parents = graph.parentHandles(row);
    if (parents.size() < 2)
        return merged;
    // Walk the page down from the merge, carrying two marks: reached from the first parent, reached from a
    // further one. A commit with only the second mark is merged. The walk ends when no commit with only the
    // second mark is left to visit.
    enum : uint8_t { first = 1, further = 2, visited = 4 };
    std::unordered_map<OidHandle, uint8_t> marks;
    // Counts the handles marked from a further parent alone and not yet visited. A parent that
    // lies outside the page stays counted, and then the walk runs to the page's end.
    size_t pendingMerged = 0;
    const auto mark = [&](OidHandle handle, uint8_t side) {
        uint8_t& flags = marks[handle];
        const bool wasPending = (flags & (first | further | visited)) == further;
        flags |= side;
        const bool isPending = (flags & (first | further | visited)) == further;
        pendingMerged += isPending;
        pendingMerged -= wasPending;
    };
    mark(parents[0], first);
    for (size_t index = 1; index < parents.size(); ++index)
        mark(parents[index], further);
    // The walk uses page indexes, not rows, so it also finds commits that a collapsed merge hides
    // from the list. Marks pass from child to parent, so the result relies on children standing
    // before their parents in the page.
    const RevisionStorage& page = *graph.revisionStorage();
    for (size_t index = graph.visibleItems()[static_cast<size_t>(row)].index() + 1;
         index < page.rowCount() && pendingMerged > 0; ++index) {
        const OidHandle handle = page.handles()[index];
        const auto found = marks.find(handle);
        if (found == marks.end())
            continue;
        const uint8_t flags = found->second;
        if ((flags & (first | further)) == further) {
            // The limit is tested before adding, so more is set when one commit beyond it turns
            // up: with a limit of 20, at the 21st.
            if (merged.handles.size() == limit) {
                merged.more = true;
                break;
            }
            merged.handles.push_back(handle);
            --pendingMerged;
        }
        // Set before the parents are marked, since mark can insert into the map and a rehash would
        // invalidate found. For the same reason flags is a copy.
        found->second |= visited;
        for (const OidHandle parent : page.parents(static_cast<int64_t>(index)))
            mark(parent, flags & (first | further));
    }
    return merged;
}

QString mergeTooltipText(const RevisionsDataSource& source, int64_t row) {
    const auto& graph = *source.visualGraph();
    const MergedCommits merged = mergedCommits(graph, row, GraphColumnPointer::mergedCommitLimit);
    if (merged.handles.empty())
        return {};
    // The subjects of the merged commits that are decorated rows with their headers loaded.
    std::unordered_map<OidHandle, QString> subjects;
    const std::unordered_set<OidHandle> wanted(merged.handles.begin(), merged.handles.end());
    // A row without a loaded header still gets an empty entry, so it counts as found and the scan
    // can stop early. Commits that are not decorated rows get no entry and are listed by id alone.
    for (int64_t below = row + 1; below < source.decoratedCount() && subjects.size() < wanted.size();
         ++below) {
        const DecoratedRevision revision = source.decoratedRevision(below);
        if (!wanted.contains(revision.oidHandle()))
            continue;
        const RevisionHeader* header = revision.revisionHeader();
        subjects[revision.oidHandle()] =
            header ? header->message.section(QLatin1Char('\n'), 0, 0) : QString();
    }
    QStringList lines;
    // The plus sign says that the walk stopped at the limit, as in "20+ merged commits".
    lines << (merged.handles.size() == 1 && !merged.more
                  ? QStringLiteral("1 merged commit")
                  : QStringLiteral("%1%2 merged commits")
                        .arg(merged.handles.size())
                        .arg(merged.more ? QStringLiteral("+") : QString()));
    for (const OidHandle handle : merged.handles) {
        QString line = source.commitStore() ? source.commitStore()->sha(handle).shortHexString() : QString();
        const auto subject = subjects.find(handle);
        // The two spaces separate id and subject, so they are left out when there is no commit
        // store. A commit with neither part adds no line.
        if (subject != subjects.end() && !subject->second.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral("  ")) + subject->second;
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString graphToolTip(const RevisionsDataSource& source, int64_t row, const GraphColumnView::Hit& hit) {
    using Kind = GraphColumnView::Hit::Kind;
    switch (hit.kind) {
    case Kind::mergePoint:
        return mergeTooltipText(source, row);
    case Kind::label: {
        // The label is read without a null check: a hit of kind label must carry one, as those
        // from GraphColumnView::hitTest do.
        const Reference& reference = *hit.label->reference;
        QString text = GraphColumnView::labelText(reference);
        if (const auto* local = dynamic_cast<const LocalBranch*>(&reference);
            local && local->upstreamFullReference())
            text += QStringLiteral("\nTracks ") +
                    Strings::removingPrefix(*local->upstreamFullReference(), QStringLiteral("refs/remotes/"));
        return text;
    }
    case Kind::stashLabel:
        return GraphColumnView::stashName(source.decoratedRevision(row)).value_or(QString());
    case Kind::commitDot:
    case Kind::line:
    case Kind::none:
        return {};
    }
    return {};
}
