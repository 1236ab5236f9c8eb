/*
 * Turns the conflicts of a merge pane into small coloured blocks and paints them as a map of the
 * whole pane. computeBlocks works in fractions of the row count, so its result does not depend on
 * the widget's size; drawnRects scales the stored blocks to the current height at each paint.
 */
#include "UI/Merge/MergeDocumentSchemeView.h"

#include <algorithm>

#include <QPainter>

MergeDocumentSchemeView::MergeDocumentSchemeView(QWidget* parent)
    : QWidget(parent) {
    // The mouse goes through to the widget beneath, and no background is filled, so that widget
    // shows between the blocks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

std::vector<MergeDocumentSchemeView::Block> MergeDocumentSchemeView::computeBlocks() const {
    return computeBlocks(mergeConflictView.get());
}

std::vector<MergeDocumentSchemeView::Block>
MergeDocumentSchemeView::computeBlocks(const MergeConflictView* view) {
    std::vector<Block> result;
    if (!view)
        return result;
    double rows = 0;
    for (const MergeConflictView::Chunk& chunk : view->chunks)
        rows += static_cast<double>(chunk.lineRange.size());
    // With no rows there is nothing to place, and the fractions below would divide by zero.
    if (rows <= 0)
        return result;
    for (const MergeConflictView::Chunk& chunk : view->chunks) {
        const auto conflict = std::dynamic_pointer_cast<MergeConflict::ConflictChunk>(chunk.origin);
        if (!conflict)
            continue;
        const auto chosen = [](const auto& lines) {
            return std::count_if(lines.begin(), lines.end(),
                                 [](const auto& line) { return line->isSelected(); });
        };
        // Chosen lines of both sides are added up, and both green blocks get that length. In 100
        // rows, a conflict at row 20 with two remote lines and one local line chosen gives two
        // blocks with start 0.20 and length 0.03.
        const double selected =
            static_cast<double>(chosen(conflict->remoteLines()) + chosen(conflict->localLines()));
        const double start = static_cast<double>(chunk.lineRange.lowerBound) / rows;
        if (selected >= 1) {
            QColor green(52, 199, 89);
            green.setAlphaF(0.55f);
            result.push_back({start, selected / rows, green, Block::Kind::remote});
            result.push_back({start, selected / rows, green, Block::Kind::local});
            continue;
        }
        QColor red(255, 59, 48);
        red.setAlphaF(0.5f);
        // While nothing is chosen, each side is as long as its own line count, and a side without
        // lines gets no block.
        if (const auto count = conflict->remoteLines().size(); count >= 1)
            result.push_back({start, static_cast<double>(count) / rows, red, Block::Kind::remote});
        if (const auto count = conflict->localLines().size(); count >= 1)
            result.push_back({start, static_cast<double>(count) / rows, red, Block::Kind::local});
    }
    return result;
}

std::vector<std::pair<QRectF, QColor>> MergeDocumentSchemeView::drawnRects() const {
    std::vector<std::pair<QRectF, QColor>> rects;
    const QRectF bounds = rect();
    const double height = bounds.height();
    for (const Block& block : blocks) {
        // Two columns of 4 pixels: in a strip 14 wide, local blocks run from 9 to 13 and remote
        // ones from 5 to 9.
        double x = bounds.right() + 1 - 4 - 2;
        if (block.kind == Block::Kind::remote)
            x -= 4;
        // In a strip 300 high, one row of 1000 would be 0.3 pixels, so 2 is the least height
        // drawn.
        const double h = std::max(height * block.length, 2.0);
        // Widget coordinates run downwards, so a block's top lies at start of the height.
        const double y = bounds.top() + height * block.start;
        rects.emplace_back(QRectF(x, y, 4, h), block.color);
    }
    return rects;
}

void MergeDocumentSchemeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const auto& [rect, color] : drawnRects())
        painter.fillRect(rect, color);
}
