#pragma once

// The marks of a diff text's change map, the strip over the vertical scroller that shows where deleted
// (red) and added (green) lines lie in the whole document. Positions are fractions of the text's display
// lines, so drawing only scales them. In the split layout a change's added mark follows its deleted mark;
// in the side-by-side columns both start at the same line and stand next to each other.

#include <vector>

#include <QColor>
#include <QRectF>

#include "Models/Diff/DiffViewMode.h"
#include "Models/Diff/VisualPatch.h"

namespace DiffDocumentScheme {

struct Block {
    // Where the mark begins, as a fraction of the document's display lines (0 is the first line).
    double start = 0;
    // How many lines it covers, as a fraction of the document's display lines.
    double length = 0;
    QColor color;
    // Deleted lines, else added lines.
    bool removed = false;

    friend bool operator==(const Block&, const Block&) = default;
};

QColor deletedColor();
QColor addedColor();

// The marks of a text, in document order; none without a text or without hunks.
std::vector<Block> makeBlocks(const VisualPatch* visualPatch, DiffViewMode mode);

// The rectangle of a mark in a strip with the given bounds (y growing downwards): at the right edge, 7
// wide in the split layout and 4 in the side-by-side columns (a deleted mark left of the added one), and
// at least 2 high, growing upwards from the mark's bottom edge.
QRectF blockRect(const Block& block, const QRectF& bounds, DiffViewMode mode);

} // namespace DiffDocumentScheme
