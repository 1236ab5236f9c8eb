#pragma once

// The graph cell of one commit-list row: the lanes through the row, the commit's dot and the lines to its
// parents. The commit list's delegate paints it into the row's first column; there is no widget per row.

#include <QPainter>
#include <QRect>

#include "UI/RevisionList/DecoratedRevision.h"

class GraphColumnView {
public:
    // The width the row's graph takes.
    static int width(const DecoratedRevision& row);
    static void paint(QPainter& painter, const QRect& cell, const DecoratedRevision& row, bool selected);
};
