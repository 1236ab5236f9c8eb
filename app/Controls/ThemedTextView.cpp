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

namespace {

bool isSurrogate(QChar unit) {
    return unit.unicode() >= 0xD800 && unit.unicode() <= 0xDFFF;
}

} // namespace

ThemedTextView::ThemedTextView(QWidget* parent)
    : ThemedTextView(QString(), parent) {}

ThemedTextView::ThemedTextView(const QString& text, QWidget* parent)
    : QTextEdit(parent) {
    if (!text.isEmpty())
        setPlainText(text);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!settingSelection_)
            selectionAnchor_.reset();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!settingSelection_)
            selectionAnchor_.reset();
    });
    updateBackgroundColor();
}

bool ThemedTextView::isWordSeparator(QChar unit) {
    if (isSurrogate(unit) || unit == QLatin1Char('_'))
        return false;
    return unit.isSpace() || unit.isPunct() || unit.isSymbol();
}

bool ThemedTextView::isWordSplitter(QChar unit) {
    return unit == QLatin1Char('.') || unit == QLatin1Char(';');
}

QChar ThemedTextView::unitAt(qsizetype position) const {
    return document()->characterAt(static_cast<int>(position));
}

qsizetype ThemedTextView::textLength() const {
    // The document's last position is the end of its final paragraph.
    return document()->characterCount() - 1;
}

qsizetype ThemedTextView::wordBoundary(qsizetype position, bool forward) const {
    if (!document())
        return position;
    // A surrogate never stops a phase: phase 1 passes it like a separator, phase 2 like a letter.
    auto skippedFirst = [this](qsizetype at) {
        const QChar unit = unitAt(at);
        return isSurrogate(unit) || isWordSeparator(unit);
    };
    auto skippedSecond = [this](qsizetype at) {
        const QChar unit = unitAt(at);
        return isSurrogate(unit) || !isWordSeparator(unit);
    };
    if (!forward) {
        if (position < 1)
            return position;
        while (skippedFirst(position - 1)) {
            if (--position == 0)
                return 0;
        }
        while (skippedSecond(position - 1)) {
            if (--position == 0)
                return 0;
        }
        return position;
    }
    const qsizetype length = textLength();
    if (position >= length)
        return position;
    while (skippedFirst(position)) {
        if (++position == length)
            return length;
    }
    while (skippedSecond(position)) {
        if (++position == length)
            return length;
    }
    return position;
}

Strings::TextRange ThemedTextView::selectedRange() const {
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void ThemedTextView::setSelection(qsizetype anchor, qsizetype position) {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(anchor));
    cursor.setPosition(static_cast<int>(position), QTextCursor::KeepAnchor);
    // Word moves keep the scroll position, as selecting a range programmatically does.
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    settingSelection_ = true;
    setTextCursor(cursor);
    settingSelection_ = false;
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void ThemedTextView::moveWordLeft() {
    selectionAnchor_.reset();
    const qsizetype position = wordBoundary(selectedRange().location, false);
    setSelection(position, position);
}

void ThemedTextView::moveWordRight() {
    selectionAnchor_.reset();
    const Strings::TextRange selected = selectedRange();
    const qsizetype position = wordBoundary(selected.location + selected.length, true);
    setSelection(position, position);
}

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

void ThemedTextView::extendSelectionByWord(bool forward) {
    const Strings::TextRange selected = selectedRange();
    qsizetype anchor = selected.location;
    qsizetype moving = selected.location;
    if (selected.length > 0) {
        anchor = selectionAnchor_.value_or(selected.location);
        moving = anchor == selected.location ? selected.location + selected.length : selected.location;
    }
    const qsizetype end = wordBoundary(moving, forward);
    setSelection(anchor, end);
    selectionAnchor_ = anchor;
}

Strings::TextRange ThemedTextView::platformWordRange(qsizetype location) const {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(std::clamp<qsizetype>(location, 0, textLength())));
    cursor.select(QTextCursor::WordUnderCursor);
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

Strings::TextRange ThemedTextView::wordRange(qsizetype location) const {
    const Strings::TextRange word = platformWordRange(location);
    const qsizetype wordEnd = word.location + word.length;
    if (location < word.location || location >= wordEnd)
        return word;
    qsizetype start = word.location;
    for (qsizetype at = location - 1; at >= word.location; --at) {
        if (isWordSplitter(unitAt(at))) {
            start = at + 1;
            break;
        }
    }
    qsizetype end = wordEnd;
    for (qsizetype at = location; at < wordEnd; ++at) {
        if (isWordSplitter(unitAt(at))) {
            end = at;
            break;
        }
    }
    return {start, end - start};
}

Strings::TextRange ThemedTextView::selectionRange(Strings::TextRange proposed,
                                                  Granularity granularity) const {
    if (granularity != Granularity::word || proposed.location < 0)
        return proposed;
    const Strings::TextRange first = wordRange(proposed.location);
    if (proposed.length < 2)
        return first;
    const Strings::TextRange last = wordRange(proposed.location + proposed.length - 1);
    const qsizetype start = std::min(first.location, last.location);
    const qsizetype end = std::max(first.location + first.length, last.location + last.length);
    return {start, end - start};
}

std::optional<qsizetype> ThemedTextView::characterIndexAt(const QPoint& viewportPoint) const {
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
        if (point.y() < top || point.y() >= top + line.height())
            continue;
        const int offset = line.xToCursor(point.x() - blockRect.left(), QTextLine::CursorOnCharacter);
        return block.position() + std::min(offset, block.length() - 1);
    }
    return std::nullopt;
}

void ThemedTextView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool wordModifier = modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier;
    const bool wordSelectModifier = modifiers == (Qt::ControlModifier | Qt::ShiftModifier) ||
                                    modifiers == (Qt::AltModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const bool right = event->key() == Qt::Key_Right;
        if (wordModifier) {
            right ? moveWordRight() : moveWordLeft();
            event->accept();
            return;
        }
        if (wordSelectModifier) {
            right ? moveWordRightAndModifySelection() : moveWordLeftAndModifySelection();
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void ThemedTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<qsizetype> location = characterIndexAt(event->position().toPoint());
    if (!location)
        return;
    const Strings::TextRange word = selectionRange({*location, 0}, Granularity::word);
    setSelection(word.location, word.location + word.length);
    wordSelectionOrigin_ = word;
}

void ThemedTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!wordSelectionOrigin_ || !(event->buttons() & Qt::LeftButton)) {
        QTextEdit::mouseMoveEvent(event);
        return;
    }
    const qsizetype at = cursorForPosition(event->position().toPoint()).position();
    const Strings::TextRange origin = *wordSelectionOrigin_;
    const qsizetype start = std::min(origin.location, at);
    const qsizetype end = std::max(origin.location + origin.length, at);
    const Strings::TextRange words = selectionRange({start, end - start}, Granularity::word);
    const qsizetype wordsEnd = words.location + words.length;
    // The moving end follows the pointer; the double-clicked word stays selected.
    if (at < origin.location)
        setSelection(std::max(wordsEnd, origin.location + origin.length), words.location);
    else
        setSelection(std::min(words.location, origin.location), wordsEnd);
    event->accept();
}

void ThemedTextView::mouseReleaseEvent(QMouseEvent* event) {
    wordSelectionOrigin_.reset();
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
    const QColor color = backgroundColor(this->palette());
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
    if (event->type() == QEvent::ParentChange)
        updateBackgroundColor();
    return QTextEdit::event(event);
}
