/*
 * Moves and extends a text selection by words, from the arrow keys and from a double click with
 * the drag that follows, in UTF-16 positions of the document. The keys find words with
 * wordBoundary, which scans for separators; the mouse takes Qt's word under the cursor and cuts it
 * further at '.' and ';'. Both paths end in setSelection, which writes the cursor.
 * selectionAnchor_ remembers the fixed end between word extensions, and wordSelectionOrigin_ holds
 * the double-clicked word until mouseRelease.
 */
#include "Controls/TextWordSelection.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

bool isSurrogate(QChar unit) {
    return unit.unicode() >= 0xD800 && unit.unicode() <= 0xDFFF;
}

} // namespace

bool TextWordSelection::isWordSeparator(QChar unit) {
    // Half of a surrogate pair cannot be classified on its own, and an underscore belongs to the
    // word although Unicode counts it as punctuation.
    if (isSurrogate(unit) || unit == QLatin1Char('_'))
        return false;
    return unit.isSpace() || unit.isPunct() || unit.isSymbol();
}

bool TextWordSelection::isWordSplitter(QChar unit) {
    return unit == QLatin1Char('.') || unit == QLatin1Char(';');
}

// setSelection raises settingSelection_ while it writes the cursor, so its own change does not
// drop the anchor that the next word extension needs.
void TextWordSelection::selectionChangedElsewhere() {
    if (!settingSelection_)
        selectionAnchor_.reset();
}

QChar TextWordSelection::unitAt(qsizetype position) const {
    return access_.document()->characterAt(static_cast<int>(position));
}

qsizetype TextWordSelection::textLength() const {
    // The document's last position is the end of its final paragraph.
    return access_.document()->characterCount() - 1;
}

// Skips separators and then one word in the given direction, stopping at either end of the text.
// In "foo, bar", going forward from 3 passes the comma and the space to 5 and then bar to 8; going
// back from 8 stops at 5, and from 5 at 0. Paragraph breaks count as spaces, so a move crosses
// them.
qsizetype TextWordSelection::wordBoundary(qsizetype position, bool forward) const {
    if (!access_.document())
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

// Gives start and length only; which end the cursor is on is lost, so selectionAnchor_ has to
// remember it.
Strings::TextRange TextWordSelection::selectedRange() const {
    const QTextCursor cursor = access_.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// position may lie before anchor, which puts the cursor at the left end; equal values leave a
// cursor without a selection.
void TextWordSelection::setSelection(qsizetype anchor, qsizetype position) {
    QTextCursor cursor(access_.document());
    cursor.setPosition(static_cast<int>(anchor));
    cursor.setPosition(static_cast<int>(position), QTextCursor::KeepAnchor);
    // Word moves keep the scroll position, as selecting a range programmatically does.
    const int horizontal = view_.horizontalScrollBar()->value();
    const int vertical = view_.verticalScrollBar()->value();
    settingSelection_ = true;
    access_.setTextCursor(cursor);
    settingSelection_ = false;
    view_.horizontalScrollBar()->setValue(horizontal);
    view_.verticalScrollBar()->setValue(vertical);
}

void TextWordSelection::moveWordLeft() {
    selectionAnchor_.reset();
    const qsizetype position = wordBoundary(selectedRange().location, false);
    setSelection(position, position);
}

void TextWordSelection::moveWordRight() {
    selectionAnchor_.reset();
    const Strings::TextRange selected = selectedRange();
    const qsizetype position = wordBoundary(selected.location + selected.length, true);
    setSelection(position, position);
}

// The anchor stays and the other end moves. In "foo, bar" with the cursor at 5, extending left
// selects 0 to 5 with anchor 5; extending right then moves the left end from 0 to 3. Without the
// stored anchor the start, 0, would count as fixed and the right end would move instead.
void TextWordSelection::extendSelectionByWord(bool forward) {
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

Strings::TextRange TextWordSelection::platformWordRange(qsizetype location) const {
    QTextCursor cursor(access_.document());
    // QTextCursor refuses a position outside the document, so location is clamped first.
    cursor.setPosition(static_cast<int>(std::clamp<qsizetype>(location, 0, textLength())));
    cursor.select(QTextCursor::WordUnderCursor);
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Cuts the platform's word at the nearest splitters around location. If the platform takes
// "foo.bar" as one word, location 5 gives bar (start 4, length 3), and location 3, the dot itself,
// gives foo.
Strings::TextRange TextWordSelection::wordRange(qsizetype location) const {
    const Strings::TextRange word = platformWordRange(location);
    const qsizetype wordEnd = word.location + word.length;
    // The platform's range need not contain location, for example in a run of spaces; it is then
    // returned uncut.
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

// Widens a proposed range to the words at its first and last character. In "foo bar baz", start 5
// and length 4 touch bar and baz and give start 4, length 7. A length below 2 takes the single
// word at the start.
Strings::TextRange TextWordSelection::selectionRange(Strings::TextRange proposed,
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

bool TextWordSelection::keyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        return false;
    // macOS marks the arrow keys as keypad keys, which would make the exact comparisons below
    // fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool wordModifier = modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier;
    const bool wordSelectModifier = modifiers == (Qt::ControlModifier | Qt::ShiftModifier) ||
                                    modifiers == (Qt::AltModifier | Qt::ShiftModifier);
    const bool right = event->key() == Qt::Key_Right;
    if (wordModifier)
        right ? moveWordRight() : moveWordLeft();
    else if (wordSelectModifier)
        extendSelectionByWord(right);
    else
        return false;
    event->accept();
    return true;
}

void TextWordSelection::doubleClicked(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<qsizetype> location = access_.characterIndexAt(event->position().toPoint());
    if (!location)
        return;
    const Strings::TextRange word = selectionRange({*location, 0}, Granularity::word);
    setSelection(word.location, word.location + word.length);
    wordSelectionOrigin_ = word;
}

// Acts only on a drag after a double click; otherwise false leaves the move to the caller. With
// bar double-clicked in "foo bar baz" (4 to 7), dragging to 9 selects 4 to 11, and dragging back
// to 1 selects from anchor 7 down to 0.
bool TextWordSelection::mouseMove(QMouseEvent* event) {
    if (!wordSelectionOrigin_ || !(event->buttons() & Qt::LeftButton))
        return false;
    const qsizetype at = access_.cursorPositionAt(event->position().toPoint());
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
    return true;
}

void TextWordSelection::mouseRelease() {
    wordSelectionOrigin_.reset();
}
