/*
 * Turns the change groups of a built diff text into marks measured as fractions of its display
 * lines, then scales one mark into a rectangle of the strip. makeBlocks settles the vertical
 * layout, so blockRect needs just the strip's bounds and the same view mode. Neither keeps any
 * state.
 */
#include "Models/Diff/DiffDocumentSchemeBlocks.h"

#include <algorithm>

namespace DiffDocumentScheme {

QColor deletedColor() {
    return QColor(187, 74, 72, 176);
}

QColor addedColor() {
    return QColor(90, 170, 98, 176);
}

std::vector<Block> makeBlocks(const VisualPatch* visualPatch, DiffViewMode mode) {
    std::vector<Block> blocks;
    if (!visualPatch || visualPatch->visualDiff.visualChunks.empty() ||
        visualPatch->visualDiff.lineCount <= 0)
        return blocks;
    const double lines = static_cast<double>(visualPatch->visualDiff.lineCount);
    for (const VisualChunk& chunk : visualPatch->visualDiff.visualChunks) {
        for (const VisualSubChunk& subChunk : chunk.visualSubChunks) {
            if (!subChunk.node)
                continue;
            const int64_t deleted = subChunk.node->deleted().size();
            const int64_t added = subChunk.node->added().size();
            // A group of context lines only has no mark, and its deleted range may stand past the chunk's
            // last line.
            const int64_t first = subChunk.deletedLines.lowerBound;
            if ((deleted < 1 && added < 1) || first < 0 ||
                first >= static_cast<int64_t>(chunk.visualLines.size()))
                continue;
            // In a text of 200 display lines, a group at line number 50 with 4 deleted and 6 added
            // lines gives a deleted mark at 0.25, 0.02 long. The added mark, 0.03 long, starts at
            // 0.27 in split mode and at 0.25 otherwise.
            double start = static_cast<double>(chunk.visualLines[first].lineNumber);
            if (deleted >= 1) {
                blocks.push_back(Block{start / lines, deleted / lines, deletedColor(), true});
                if (mode == DiffViewMode::split)
                    start += static_cast<double>(deleted);
            }
            if (added >= 1)
                blocks.push_back(Block{start / lines, added / lines, addedColor(), false});
        }
    }
    return blocks;
}

QRectF blockRect(const Block& block, const QRectF& bounds, DiffViewMode mode) {
    const bool split = mode == DiffViewMode::split;
    const double width = split ? 7.0 : 4.0;
    double x = bounds.x() + bounds.width() - width - 2.0;
    if (!split && block.removed)
        x -= width;
    const double height = block.length * bounds.height();
    const double drawnHeight = std::max(height, 2.0);
    // The bottom edge uses the unraised height, so the minimum moves just the top: start 0.5 and
    // length 0.001 in a strip 500 high at y 0 are drawn from 248.5 to 250.5.
    const double bottom = bounds.y() + bounds.height() * block.start + height;
    return QRectF(x, bottom - drawnHeight, width, drawnHeight);
}

} // namespace DiffDocumentScheme
