/*
 * Paints the line numbers of a merge pane with arrow-shaped markers behind them, and turns clicks
 * on rows into choices of lines. It keeps no text or selection of its own: numbers, presented
 * lines and row positions are asked from the pane through MergeLineNumberRulerHost each time. A
 * click only reports the line to the pane, whose refill then brings the new state back. The
 * ruler's own state is the hovered row and its width, which is recomputed only after
 * needsUpdateRulerThickness has been set.
 */
#include "UI/Merge/MergeLineNumberRulerView.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// 1234 gives 4 and 0 gives 0; updateRulerThickness raises small counts to its minimum.
int digitsOf(int64_t number) {
    int digits = 0;
    for (; number > 0; number /= 10)
        ++digits;
    return digits;
}

QColor accentColor(const QPalette& palette, double alpha) {
    QColor color = palette.color(QPalette::Highlight);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

MergeLineNumberRulerView::MergeLineNumberRulerView(QWidget* parent, LineNumberRulerHost* host,
                                                   MergeLineNumberRulerHost* mergeHost)
    : LineNumberRulerView(parent, host)
    , textView_(mergeHost) {
    setMouseTracking(true);
}

// The view looks lines up by character position, so the row is converted first. The pointer leads
// into the pane's current view and must not be kept across a refill.
const MergeConflictView::Line* MergeLineNumberRulerView::presentedLine(int64_t row) const {
    const auto& view = textView_->mergeConflictView();
    if (!view)
        return nullptr;
    return view->line(textView_->positionOfRow(row));
}

bool MergeLineNumberRulerView::isLineSelected(int64_t row) const {
    const auto& view = textView_->mergeConflictView();
    if (!view)
        return false;
    for (const MergeConflictView::Chunk& chunk : view->chunks) {
        if (!chunk.lineRange.contains(row) ||
            !std::dynamic_pointer_cast<MergeConflict::ConflictChunk>(chunk.origin))
            continue;
        for (const MergeConflictView::Line& line : chunk.lines) {
            // The lines of a chunk are taken to be in rising row order, so the first one beyond
            // row ends the search. A filler row is not among them and ends up here or after the
            // loop, as not selected.
            if (line.lineNumber > row)
                return false;
            if (line.lineNumber != row)
                continue;
            if (const auto selectable = std::dynamic_pointer_cast<MergeConflict::SelectableLine>(line.origin))
                return selectable->isSelected();
        }
        return false;
    }
    return false;
}

void MergeLineNumberRulerView::clickRow(int64_t row) {
    if (!textView_->choosesLines() || !textView_->mergeConflictView())
        return;
    const MergeConflictView::Line* found = presentedLine(row);
    if (!found)
        return;
    const auto selectable = std::dynamic_pointer_cast<MergeConflict::SelectableLine>(found->origin);
    if (!selectable)
        return;
    // The delegate refills the pane, which ends the presentation the line belongs to.
    const MergeConflictView::Line line = *found;
    // The second owner keeps the old view alive until this method returns, even when the refill
    // makes the pane let go of it.
    const auto keep = textView_->mergeConflictView();
    textView_->rulerChoseLine(line, !selectable->isSelected());
    update();
}

void MergeLineNumberRulerView::hoverRow(std::optional<int64_t> row) {
    std::optional<int64_t> item;
    if (row && textView_->choosesLines()) {
        if (const MergeConflictView::Line* line = presentedLine(*row)) {
            const auto selectable = std::dynamic_pointer_cast<MergeConflict::SelectableLine>(line->origin);
            // The line knows its chunk only weakly; if the chunk is gone, lock gives null and the
            // row counts as not choosable.
            if (selectable &&
                std::dynamic_pointer_cast<MergeConflict::ConflictChunk>(selectable->parentChunk.lock()))
                item = *row;
        }
    }
    // Mouse moves arrive far more often than the row changes, so a repaint is asked for only on a
    // change.
    if (item != mouseOverItem) {
        mouseOverItem = item;
        update();
    }
}

std::optional<int64_t> MergeLineNumberRulerView::rowAt(double y) const {
    return textView_->rowAt(y);
}

void MergeLineNumberRulerView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (const auto row = rowAt(event->position().y()))
        clickRow(*row);
}

void MergeLineNumberRulerView::mouseMoveEvent(QMouseEvent* event) {
    hoverRow(rowAt(event->position().y()));
}

void MergeLineNumberRulerView::leaveEvent(QEvent* event) {
    LineNumberRulerView::leaveEvent(event);
    if (mouseOverItem) {
        mouseOverItem.reset();
        update();
    }
}

void MergeLineNumberRulerView::updateRulerThickness() {
    if (!needsUpdateRulerThickness)
        return;
    needsUpdateRulerThickness = false;
    int64_t largest = 0;
    // The map is ordered by row, so the largest number is searched among its values. A largest
    // number of 1234 with characters 7 wide needs 4 * 7 + 2 * 8 = 44, unless minVerticalThickness
    // is greater.
    if (!textView_->lineNumbers().empty())
        largest = std::max_element(textView_->lineNumbers().begin(), textView_->lineNumbers().end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; })
                      ->second;
    totalNumberOfDigits = std::max(digitsOf(largest), minNumberOfDigits);
    setRuleThickness(std::ceil(
        std::max(minVerticalThickness, charWidth() * totalNumberOfDigits + 2 * mergeLineNumberPadding)));
}

std::vector<LineNumberRulerView::DrawnText> MergeLineNumberRulerView::lineNumberTexts(int64_t n,
                                                                                      double y) const {
    const auto found = textView_->lineNumbers().find(n);
    if (found == textView_->lineNumbers().end() || found->second <= 0)
        return {};
    return {numberText(found->second, ruleThickness() - mergeLineNumberPadding, y)};
}

void MergeLineNumberRulerView::drawMarker(QPainter& painter, double baseline, const QColor& color) {
    const double thickness = ruleThickness();
    // An arrow 16 high, pointing right towards the text. With thickness 40 and baseline 100, the
    // body runs from x 5 to 34 between y 88 and 104, and the tip is at (39, 96).
    const double top = baseline - 12;
    QPainterPath path;
    path.moveTo(5, top);
    path.lineTo(thickness - 6, top);
    path.lineTo(thickness - 1, top + 8);
    path.lineTo(thickness - 6, top + 16);
    path.lineTo(5, top + 16);
    path.closeSubpath();
    painter.fillPath(path, color);
}

void MergeLineNumberRulerView::drawLineNumber(QPainter& painter, int64_t n, double y) {
    painter.save();
    if (mode != MergeConflictPart::merged) {
        bool marked = false;
        // An empty mouseOverItem equals no row. On a row both hovered and chosen, the opaque
        // marker is painted second and covers the translucent one.
        if (mouseOverItem == n) {
            drawMarker(painter, y, accentColor(palette(), 0.5));
            marked = true;
        }
        if (isLineSelected(n)) {
            drawMarker(painter, y, accentColor(palette(), 1.0));
            marked = true;
        }
        if (marked)
            painter.setPen(Qt::white);
    }
    for (const DrawnText& text : lineNumberTexts(n, y))
        drawText(painter, text);
    // Takes back the white pen, which would otherwise carry over to the next row's number.
    painter.restore();
}
