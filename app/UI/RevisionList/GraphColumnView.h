#pragma once

// The graph cell of one commit-list row: the lanes through the row, the commit's dot and the lines to its
// parents, then the row's reference labels (or a stash row's stash label) with the marker of commits ahead
// of or behind the upstream. The commit list's delegate paints it into the left part of the row's subject
// column; there is no widget per row. Everything here is a pure function of the row, the cell rectangle and
// the options, so that painting and hit-testing lay the labels out the same way.
//
// Columns sit 11 pixels apart: column c has its centre at x = leftMargin + 3 + 11 c from the cell's left.
// On a history with many lanes the lanes and labels never take more than a bounded share of the cell, so
// that the subject stays readable.

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRect>
#include <QRectF>
#include <QString>

#include "UI/RevisionList/DecoratedRevision.h"

class Branch;
class RemoteBranch;

class GraphColumnView {
public:
    static constexpr double leftMargin = 4;
    static constexpr double columnSpacing = 11;
    // The widest a row's graph and labels get.
    static constexpr int maximumWidth = 2000;

    struct Options {
        // The in-list search text, highlighted in branch and tag labels.
        std::optional<QString> searchString;
        // A tracked remote branch shows only its icon, just before its local branch.
        bool compactBranchLabels = true;
        // The pointer is on this row's merge point: its ring is drawn in the accent colour.
        bool isGraphPointMouseOver = false;
        QPalette palette;
        // The widest the lane area gets; lanes beyond it are clipped, with a fade at its edge as the cue.
        double maximumLaneWidth = std::numeric_limits<double>::infinity();
        // The widest the lanes and labels together get; labels beyond it are clipped, except the label of
        // the checked-out branch, which then comes first and is shown whole.
        double maximumCellWidth = std::numeric_limits<double>::infinity();

        // No search, the pointer elsewhere, the application's palette and the user's compactBranchLabels.
        static Options current();
    };

    // One label as drawn: its rectangle in the cell, the room after it, and whether its text shows.
    struct LabelPlacement {
        const DecoratedReference* label = nullptr;
        QRectF rect;
        double gap = 0;
        bool showsText = true;
    };

    // What lies under a point of the row's cell; label points into the row's labels, valid as long as the
    // row is.
    struct Hit {
        enum class Kind { none, mergePoint, commitDot, line, label, stashLabel };
        Kind kind = Kind::none;
        // The label under the point (kind label).
        const DecoratedReference* label = nullptr;
        // The segment under the point (kind line), one of the row's graph lines.
        std::optional<GraphLine> line;

        // The branch whose label is under the point; none for other labels and elsewhere.
        std::shared_ptr<const Branch> branch() const;
    };

    // The lanes and the commit's dot alone: the width they take, and their painting at the cell's left.
    static int width(const DecoratedRevision& row);
    static void paint(QPainter& painter, const QRect& cell, const DecoratedRevision& row, bool selected,
                      const Options& options);
    // The whole cell: the lanes, the dot, then the ahead/behind marker and the labels (or the stash label).
    // cellWidth is the width the layout gives it, so that the subject text starts after the last label.
    static int cellWidth(const DecoratedRevision& row, const Options& options);
    static void paintCell(QPainter& painter, const QRect& cell, const DecoratedRevision& row, bool selected,
                          const Options& options);

    // The share of a subject cell that the lanes and labels may take at most; the subject keeps the rest.
    static constexpr double maximumCellShare = 0.6;
    // options bounded for a subject cell subjectWidth wide: the lanes and labels take at most
    // maximumCellShare of it, the labels first (the lanes keep at least a few columns).
    static Options boundedOptions(const DecoratedRevision& row, Options options, int subjectWidth);
    // Where the subject text may start, from the cell's left edge: after the lanes and labels as drawn.
    static int occupiedWidth(const DecoratedRevision& row, const Options& options);
    // The lane area as drawn: graphWidth up to options.maximumLaneWidth.
    static double laneAreaWidth(const GraphInfo& info, const Options& options) {
        return std::min(graphWidth(info), options.maximumLaneWidth);
    }

    // The x of a column's centre from the cell's left edge.
    static double columnX(uint8_t column) { return leftMargin + 3 + columnSpacing * column; }
    // The width of the lane area: segments, not columns, are counted.
    static double graphWidth(const GraphInfo& info) {
        return leftMargin + columnSpacing * static_cast<double>(info.lines.size());
    }

    // The outline of one segment in a cell.
    static QPainterPath linePath(const GraphLine& line, const QRectF& cell);
    // The ring of a merge commit that toggles its collapse state, 15 pixels square around the dot; none
    // for a row with fewer than two parents (stash rows included) or no dot.
    static std::optional<QRectF> graphPointRect(const QRect& cell, const DecoratedRevision& row);

    // The labels in drawing order: by full name (case-insensitive, numbers by value), then, with compact
    // labels, each tracked remote branch moved right before the local branch that tracks it.
    static std::vector<const DecoratedReference*> orderedLabels(std::span<const DecoratedReference> labels,
                                                                bool compactBranchLabels);
    // The remote branch is the upstream of a local branch among the labels.
    static bool isTrackedRemote(const RemoteBranch& remote, std::span<const DecoratedReference> labels);
    // "bisect: " and the short mark name for a bisect mark, else the reference's short name.
    static QString labelText(const Reference& reference);
    // The labels of a commit row laid out as drawn; none for a stash row.
    static std::vector<LabelPlacement> labelPlacements(const QRect& cell, const DecoratedRevision& row,
                                                       const Options& options);
    // The stash label's rectangle of a stash row; none for a commit row.
    static std::optional<QRectF> stashLabelRect(const QRect& cell, const DecoratedRevision& row,
                                                const Options& options);
    static std::optional<QRectF> stashLabelRect(const QRect& cell, const DecoratedRevision& row) {
        return stashLabelRect(cell, row, Options{});
    }
    // The stash's reflog name of a stash row.
    static std::optional<QString> stashName(const DecoratedRevision& row);

    // The merge point first, then a label, then the commit's dot, then the nearest segment within 3
    // pixels. Labels are hit over the cell's full height and through the gap after them.
    static Hit hitTest(const QRect& cell, const DecoratedRevision& row, const QPointF& point,
                       const Options& options);
};
