/*
 * Paints the marks held in blocks, scaled to the widget's current rectangle at each paint.
 * makeBlocks() only returns a fresh list, so the marks change when the caller stores it in blocks.
 */
#include "UI/Diff/DiffDocumentSchemeView.h"

#include <QPainter>
#include <QScrollBar>

DiffDocumentSchemeView::DiffDocumentSchemeView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

std::vector<DiffDocumentScheme::Block> DiffDocumentSchemeView::makeBlocks() const {
    return DiffDocumentScheme::makeBlocks(visualPatch.get(), mode);
}

bool DiffDocumentSchemeView::documentFitsInView() const {
    // Under a parent that is not a QScrollBar the cast gives null and the answer is false, so the
    // marks are drawn.
    const auto* bar = qobject_cast<const QScrollBar*>(parentWidget());
    return bar && bar->maximum() <= bar->minimum();
}

std::vector<std::pair<QRectF, QColor>> DiffDocumentSchemeView::drawnRects() const {
    std::vector<std::pair<QRectF, QColor>> rects;
    if (documentFitsInView())
        return rects;
    rects.reserve(blocks.size());
    const QRectF bounds = rect();
    for (const DiffDocumentScheme::Block& block : blocks)
        rects.emplace_back(DiffDocumentScheme::blockRect(block, bounds, mode), block.color);
    return rects;
}

void DiffDocumentSchemeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const auto& [area, color] : drawnRects())
        painter.fillRect(area, color);
}
