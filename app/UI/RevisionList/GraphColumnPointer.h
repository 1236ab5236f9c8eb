#pragma once

// The pointer over the commit list's graph column. The table has one of these for all its rows and hands it
// its pointer events with the row under the pointer and the rectangle of that row's graph cell. It tracks
// which row the pointer is over and whether it rests on that row's merge point (the ring of a merge commit),
// toggles a merge when its ring is clicked, checks a branch out when its label is double-clicked, and opens
// the merge's tool tip after the pointer has rested on the ring for a moment:
// - resting on a ring arms a 0.6 s timer; when it fires with the pointer still there, the tool tip opens;
// - leaving the ring arms a 0.2 s timer, which closes the tool tip unless the pointer is inside it;
// - leaving the tool tip arms a 0.1 s timer, which closes it unless the pointer is back on the ring.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/GraphTooltipPopover.h"

class RevisionsDataSource;

class GraphColumnPointer : public QObject {
public:
    static constexpr int openDelay = 600;
    static constexpr int leaveDelay = 200;
    static constexpr int popoverLeaveDelay = 100;
    // The most merged commits the tool tip lists.
    static constexpr size_t mergedCommitLimit = 20;

    // view: the widget whose coordinates the cells and points are in (the table's viewport).
    explicit GraphColumnPointer(QWidget* view);
    ~GraphColumnPointer() override;

    // The owner's actions; each may be left empty.
    std::function<void(OidHandle)> onMergeExpand;
    std::function<void(OidHandle)> onMergeCollapse;
    std::function<void(std::shared_ptr<const Branch>)> onBranchCheckout;
    // A row's graph must be painted again (its ring changed colour).
    std::function<void(int64_t row)> onRowNeedsRepaint;
    // The text of a merge commit's tool tip; empty opens none. Without it no tool tip opens.
    std::function<QString(OidHandle)> tooltipText;
    // False keeps tool tips closed; clicks still toggle merges.
    bool showsTooltip = true;

    // The pointer moved to point over row's graph cell; row null: over no row.
    void mouseMoved(const DecoratedRevision* row, const QRect& cell, const QPointF& point);
    // The pointer left the table.
    void mouseExited();
    // A press on a row's graph cell; true when it was handled here and the table must not act on it (no
    // selection change).
    bool mousePressed(const DecoratedRevision& row, const QRect& cell, const QPointF& point, int clickCount,
                      const GraphColumnView::Options& options);
    // The list was replaced: the rows the pointer state names are gone.
    void reset();

    // The pointer is on that row's merge point; the delegate passes it to the painter.
    bool isGraphPointMouseOver(int64_t row) const { return isGraphPointMouseOver_ && hoveredRow_ == row; }
    std::optional<int64_t> hoveredRow() const { return hoveredRow_; }
    // The merge whose tool tip the pointer asks for.
    std::optional<OidHandle> activeMergePointHandle() const { return activeMergePointHandle_; }
    GraphTooltipPopover* popover() const { return popover_; }
    const QTimer& refreshTimer() const { return refreshTimer_; }

    // Opens, keeps, replaces or closes the tool tip for the active merge point; what the timer runs.
    void refreshPopover();

private:
    void setActiveMergePointHandle(std::optional<OidHandle> handle);
    void showTooltip(OidHandle handle, const QRectF& mergePoint);
    void closePopover();
    void repaint(std::optional<int64_t> row);

    QPointer<QWidget> view_;
    std::optional<int64_t> hoveredRow_;
    std::optional<OidHandle> hoveredHandle_;
    bool isGraphPointMouseOver_ = false;
    std::optional<QRectF> mergePoint_;
    QPointF pointer_;
    std::optional<OidHandle> activeMergePointHandle_;
    QTimer refreshTimer_;
    QPointer<GraphTooltipPopover> popover_;
};

// The merged commits of a row's merge: what its further parents reach that its first parent does not,
// among the commits of the list's page below it, at most limit of them, in list order. more: the walk
// stopped at the limit.
struct MergedCommits {
    std::vector<OidHandle> handles;
    bool more = false;
};
MergedCommits mergedCommits(const RevisionVisualGraph& graph, int64_t row, size_t limit);

// The tool tip of a merge row: how many commits it merged and one line each, short id and subject (the
// subject when its header is loaded); empty for a row that is not a merge.
QString mergeTooltipText(const RevisionsDataSource& source, int64_t row);
// The tool tip of what a hit found: a merge point's merged commits, a label's name (and a local branch's
// upstream), a stash label's name; empty elsewhere.
QString graphToolTip(const RevisionsDataSource& source, int64_t row, const GraphColumnView::Hit& hit);
