/*
 * A text edit that leaves word movement and word selection to its TextWordSelection member and
 * keeps its own background colour. Key and mouse-move events go to that member first and reach
 * QTextEdit only if it declines them. Double-clicks go to QTextEdit first. The member calls back
 * into characterIndexAt() to turn a viewport point into a text position. The background is worked
 * out from the view's palette and stored in the viewport's, at construction and whenever the
 * palette or parent changes.
 */
#include "Controls/ThemedTextView.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "Extensions/Cocoa/TextViewExtensions.h"
#include "Platform/DesktopAppearance.h"

ThemedTextView::ThemedTextView(QWidget* parent)
    : ThemedTextView(QString(), parent) {}

ThemedTextView::ThemedTextView(const QString& text, QWidget* parent)
    : QTextEdit(parent)
    , words_(*this, [this](const QPoint& point) { return characterIndexAt(point); }) {
    if (!text.isEmpty())
        setPlainText(text);
    updateBackgroundColor();
}

qsizetype ThemedTextView::wordBoundary(qsizetype position, bool forward) const {
    return words_.wordBoundary(position, forward);
}

Strings::TextRange ThemedTextView::wordRange(qsizetype location) const {
    return words_.wordRange(location);
}

void ThemedTextView::extendSelectionByWord(bool forward) {
    words_.extendSelectionByWord(forward);
}

Strings::TextRange ThemedTextView::selectionRange(Strings::TextRange proposed,
                                                  Granularity granularity) const {
    return words_.selectionRange(proposed, granularity);
}

void ThemedTextView::moveWordLeft() {
    words_.moveWordLeft();
}

void ThemedTextView::moveWordRight() {
    words_.moveWordRight();
}

// Backward means left and forward means right, whatever the writing direction of the text.
void ThemedTextView::moveWordBackward() {
    moveWordLeft();
}

void ThemedTextView::moveWordForward() {
    moveWordRight();
}

void ThemedTextView::moveWordLeftAndModifySelection() {
    extendSelectionByWord(false);
}

void ThemedTextView::moveWordRightAndModifySelection() {
    extendSelectionByWord(true);
}

void ThemedTextView::moveWordBackwardAndModifySelection() {
    moveWordLeftAndModifySelection();
}

void ThemedTextView::moveWordForwardAndModifySelection() {
    moveWordRightAndModifySelection();
}

Strings::TextRange ThemedTextView::selectedRange() const {
    return words_.selectedRange();
}

void ThemedTextView::setSelection(qsizetype anchor, qsizetype position) {
    words_.setSelection(anchor, position);
}

std::optional<qsizetype> ThemedTextView::characterIndexAt(const QPoint& viewportPoint) const {
    // The scroll bar values turn viewport coordinates into document coordinates, which the layout
    // uses.
    const QPointF point(viewportPoint.x() + horizontalScrollBar()->value(),
                        viewportPoint.y() + verticalScrollBar()->value());
    const QTextBlock block = blockAtDocumentY(document(), point.y());
    if (!block.isValid())
        return std::nullopt;
    const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        const double top = blockRect.top() + line.y();
        // The bottom edge is exclusive, so a point where two lines meet belongs to the lower one.
        if (point.y() < top || point.y() >= top + line.height())
            continue;
        // Line coordinates are relative to the block, and the offset returned counts from the
        // block's start, not the line's.
        const int offset = line.xToCursor(point.x() - blockRect.left(), QTextLine::CursorOnCharacter);
        // A block's length includes its separator, so the result goes no further than that: for
        // "abc" at position 10 the length is 4 and the largest result 13.
        return block.position() + std::min(offset, block.length() - 1);
    }
    // The point fell within the block but on none of its lines.
    return std::nullopt;
}

void ThemedTextView::keyPressEvent(QKeyEvent* event) {
    if (!words_.keyPress(event))
        QTextEdit::keyPressEvent(event);
}

void ThemedTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // QTextEdit sets its own cursor and selection first; the word rules then work on that result,
    // and in the other order it would overwrite theirs.
    QTextEdit::mouseDoubleClickEvent(event);
    words_.doubleClicked(event);
}

void ThemedTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!words_.mouseMove(event))
        QTextEdit::mouseMoveEvent(event);
}

void ThemedTextView::mouseReleaseEvent(QMouseEvent* event) {
    // Ends any word-wise drag before QTextEdit handles the release.
    words_.mouseRelease();
    QTextEdit::mouseReleaseEvent(event);
}

QColor ThemedTextView::backgroundColor(const QPalette& palette) {
    if (DesktopAppearance::isDark(palette))
        return QColor(40, 40, 40);
    return palette.color(QPalette::Base);
}

QColor ThemedTextView::currentBackgroundColor() const {
    return viewport()->palette().color(QPalette::Base);
}

void ThemedTextView::updateBackgroundColor() {
    QPalette palette = viewport()->palette();
    // The input is the view's palette, which this method leaves alone, so the dark grey written to
    // the viewport never feeds back into the dark test.
    const QColor color = backgroundColor(this->palette());
    // Skips a needless palette change. A viewport without a palette of its own gets one even if
    // the colour already matches, so the colour is set there explicitly rather than inherited.
    if (palette.color(QPalette::Base) == color && viewport()->testAttribute(Qt::WA_SetPalette))
        return;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    viewport()->setPalette(palette);
}

void ThemedTextView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateBackgroundColor();
}

bool ThemedTextView::event(QEvent* event) {
    // A new parent can bring a different inherited palette.
    if (event->type() == QEvent::ParentChange)
        updateBackgroundColor();
    return QTextEdit::event(event);
}
