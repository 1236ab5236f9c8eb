/*
 * Shows one presentation of a merge conflict as styled, numbered text, and passes the user's edits
 * and choices on to delegates. setMergeConflictView is the way text gets in: it replaces the text,
 * colours the lines, renumbers the rows when their structure changed and puts the scroll position
 * back. In the editable pane, typing, pasting, cutting and deleting all end in requestReplace,
 * which only asks the delegate; the widget's text changes when a new view is set. The source panes
 * also frame the conflict under the mouse and offer a button that adds or removes its lines.
 * Chunks and lines belong to the current view, so code that calls a delegate must copy what it
 * needs afterwards.
 */
#include "UI/Merge/MergeTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "UI/Merge/MergeDocumentSchemeView.h"
#include "UI/Merge/MergeLineNumberRulerView.h"

namespace {

// Without a default case, the compiler can warn when a new style is not handled. The alignment
// style leaves the switch and shares the final return.
const TextAttributes& attributesOf(MergeTextStyle style) {
    const Theme& theme = Theme::shared();
    switch (style) {
    case MergeTextStyle::mergeLocalLine:
        return theme.mergeLocalLine;
    case MergeTextStyle::mergeRemoteLine:
        return theme.mergeRemoteLine;
    case MergeTextStyle::mergeAddedLine:
        return theme.mergeAddedLine;
    case MergeTextStyle::mergeRemovedLine:
        return theme.mergeRemovedLine;
    case MergeTextStyle::mergeUnmergedLine:
        return theme.mergeUnmergedLine;
    case MergeTextStyle::diffAlignmentLine:
        break;
    }
    return theme.diffAlignmentLine;
}

// Keys that only move the caret or the selection, whatever the modifiers. keyPressEvent may hand
// them to the base class because they change no text.
bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Whether position lies between a carriage return and the line feed after it.
bool splitsLineEndPair(const QString& text, int64_t position) {
    // The range checks come first, so both at() calls stay inside the text. In "a", CR, LF, "b"
    // only position 2 is true; the start and the end of the text are false.
    return position > 0 && position < text.size() && text.at(position - 1) == QLatin1Char('\r') &&
           text.at(position) == QLatin1Char('\n');
}

} // namespace

MergeTextView::MergeTextView(QWidget* parent)
    : CodeTextView(parent) {}

// The observer's callback captures this, so it is released before the rest of the view is torn
// down.
MergeTextView::~MergeTextView() {
    syntaxObserver_.reset();
}

// Runs once; a second pass would connect the caret handler again.
void MergeTextView::setup() {
    if (isSetUp())
        return;
    CodeTextView::setup();
    // Without wrapping, each line of text takes one row on screen, which the row numbers and the
    // filler rows rely on.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    syntaxObserver_ = UserDefaults::standard().observe(
        Settings::disableSyntaxHighlighting, [this](const Notification&) { updateSyntaxHighlighting(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { keepCaretOffLineEndPairs(); });
}

void MergeTextView::setupRuler() {
    // The view is passed in three roles: the ruler's parent widget, the host of the general ruler
    // and the host of the merge ruler.
    installRuler(new MergeLineNumberRulerView(this, this, this));
}

// Null while no merge ruler is installed, so callers check it.
MergeLineNumberRulerView* MergeTextView::mergeRuler() const {
    return dynamic_cast<MergeLineNumberRulerView*>(lineNumberRuler());
}

// The mode also decides which lines get numbers and whether syntax is highlighted. Both are worked
// out when a view is set and not here, so the mode has to be set before the first fill.
void MergeTextView::setMode(MergeConflictPart mode) {
    mode_ = mode;
    if (MergeLineNumberRulerView* ruler = mergeRuler()) {
        ruler->mode = mode;
        ruler->update();
    }
}

void MergeTextView::setMergeConflictView(std::shared_ptr<const MergeConflictView> view,
                                         bool lineStructureChanged) {
    // A refill must not move the pane: the user keeps looking at the lines just chosen.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    // A key typed after the last line break starts a line though it types none: the numbers follow
    // the rows shown.
    const auto presentedRows = [](const MergeConflictView* presented) {
        size_t rows = 0;
        if (presented)
            for (const MergeConflictView::Chunk& chunk : presented->chunks)
                rows += chunk.lines.size() + chunk.alignmentLines.size();
        return rows;
    };
    // Has to be counted before the old view is replaced on the next line.
    const size_t rowsBefore = presentedRows(mergeConflictView_.get());
    mergeConflictView_ = std::move(view);
    lineStructureChanged = lineStructureChanged || presentedRows(mergeConflictView_.get()) != rowsBefore;
    // The style runs hold positions in the new text, so the text goes in before applyStyles.
    setCodeText(mergeConflictView_ ? mergeConflictView_->string : QString());
    applyStyles();
    if (lineStructureChanged) {
        updateLineNumbers();
        presentationStructureChanged();
    }
    updateSyntaxHighlighting();
    // Restored only after text and styles are in place, because the scroll range depends on the
    // new content. If the text became shorter, the scroll bar limits the value to its new range.
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    presentationReplaced();
}

void MergeTextView::applyStyles() {
    if (!mergeConflictView_)
        return;
    const QPalette& colors = palette();
    QTextCursor cursor(document());
    // One edit block groups the format changes, so the document is laid out once and not after
    // each run.
    cursor.beginEditBlock();
    const int64_t length = codeText().size();
    for (const MergeConflictView::StyleRun& run : mergeConflictView_->styles) {
        // After the clamp below, an empty run would still cover one position and colour the line
        // it lies in.
        if (run.range.isEmpty())
            continue;
        const int64_t first = std::clamp<int64_t>(run.range.lowerBound, 0, length);
        // The last character of a run is its last line's line feed, which belongs to that line's block.
        const int64_t last = std::clamp<int64_t>(run.range.upperBound - 1, first, length);
        // A run from 10 to 25 selects 10 to 24. Position 25 already belongs to the next line, and
        // since a block format applies to every block the selection touches, that line would be
        // coloured too.
        QTextBlockFormat format;
        format.setBackground(attributesOf(run.style).format(colors).background());
        cursor.setPosition(static_cast<int>(first));
        cursor.setPosition(static_cast<int>(last), QTextCursor::KeepAnchor);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

// Maps presented rows to consecutive numbers from 1. With lines in rows 0, 1 and 4 and filler in
// rows 2 and 3, the map holds 0 to 1, 1 to 2 and 4 to 3, and the filler rows have no entry. In a
// source pane the placeholder of an empty side is passed over without using up a number; in the
// merged pane it counts.
void MergeTextView::updateLineNumbers() {
    lineNumbers_.clear();
    if (mergeConflictView_) {
        int64_t next = 1;
        for (const MergeConflictView::Chunk& chunk : mergeConflictView_->chunks) {
            for (const MergeConflictView::Line& line : chunk.lines) {
                if (mode_ != MergeConflictPart::merged &&
                    std::dynamic_pointer_cast<MergeConflict::EmptyLine>(line.origin))
                    continue;
                lineNumbers_[line.lineNumber] = next++;
            }
        }
    }
    if (MergeLineNumberRulerView* ruler = mergeRuler()) {
        // updateRulerThickness returns at once unless this flag is set.
        ruler->needsUpdateRulerThickness = true;
        ruler->updateRulerThickness();
        ruler->update();
    }
}

// Runs at each refill and whenever the setting changes. The merged pane is never highlighted; a
// source pane is highlighted by the path of the conflicted file.
void MergeTextView::updateSyntaxHighlighting() {
    if (!mergeConflictView_)
        return;
    if (mode_ != MergeConflictPart::merged && mergeConflictView_->mergeConflict &&
        !UserDefaults::standard().value(Settings::disableSyntaxHighlighting))
        highlight(mergeConflictView_->mergeConflict->filepath);
    else
        clearSyntaxHighlighting();
}

// A row outside the document gives the end of the text, so callers get a usable position in any
// case.
int64_t MergeTextView::positionOfRow(int64_t row) const {
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(row));
    return block.isValid() ? block.position() : codeText().size();
}

// Finds the last visible line that starts at or above y. With tops at 0, 17 and 34, y 20 gives the
// second line. Above the first line there is no row.
std::optional<int64_t> MergeTextView::rowAt(double y) const {
    std::optional<int64_t> row;
    for (const VisibleLine& line : visibleLines()) {
        if (line.top > y)
            break;
        row = line.line;
    }
    if (row) {
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(*row));
        // The loop also ends on the last line when y lies in the blank area below the text;
        // comparing with the bottom of its block turns that into no row.
        if (!block.isValid() || blockBoundingGeometry(block).translated(contentOffset()).bottom() < y)
            return std::nullopt;
    }
    return row;
}

// Covers whole lines over the full width of the viewport, in viewport coordinates, so the result
// holds only until the pane scrolls. The last character of the range is location + length - 1; for
// a length of 0 the location itself is used.
std::optional<QRectF> MergeTextView::rectForCharacterRange(int64_t location, int64_t length) const {
    const QTextBlock first = document()->findBlock(static_cast<int>(location));
    const QTextBlock last =
        document()->findBlock(static_cast<int>(std::max<int64_t>(location, location + length - 1)));
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    const QRectF top = blockBoundingGeometry(first).translated(contentOffset());
    const QRectF bottom = blockBoundingGeometry(last).translated(contentOffset());
    return QRectF(top.left(), top.top(), viewport()->width(), bottom.bottom() - top.top());
}

// A delegate makes this the editable result pane, and null makes it read-only again. Nearly every
// handler below tests editDelegate_ to tell the two apart.
void MergeTextView::setResultEditable(MergeTextEditDelegate* delegate) {
    editDelegate_ = delegate;
    setReadOnly(delegate == nullptr);
    // setReadOnly sets interaction flags of its own, so the wanted ones are set after it.
    setTextInteractionFlags(delegate ? Qt::TextEditorInteraction
                                     : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The widget's own undo would change the shown text without the model knowing.
    setUndoRedoEnabled(false);
    // A drag inside the pane would move text behind the model's back.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

// All edits of the result pass through here as a range of the shown text and its replacement;
// nothing is changed in the widget itself.
void MergeTextView::requestReplace(int64_t location, int64_t length, const QString& text) {
    if (!editDelegate_)
        return;
    // The pane shows a carriage return as a character of its own, so a step of Backspace or Delete may
    // end between it and its line feed: the edit takes the whole line end, and text typed there goes
    // before it.
    int64_t lower = location;
    int64_t upper = location + length;
    // In "a", CR, LF, "b", Backspace at 3 asks for the range 2 to 3. Its start splits the pair and
    // moves to 1, so CR and LF go together.
    if (splitsLineEndPair(codeText(), lower))
        --lower;
    // In the same text, Delete at 1 asks for 1 to 2, and the end moves on to 3. For an insertion
    // at 2 the length is 0, so the end moves back to 1 along with the start and the text lands
    // before the CR.
    if (splitsLineEndPair(codeText(), upper))
        upper += length > 0 ? 1 : -1;
    editDelegate_->mergeTextViewReplace(*this, lower, upper - lower, text);
}

// Connected in setup to each caret change. The source panes take no edits, so their caret is left
// where it is.
void MergeTextView::keepCaretOffLineEndPairs() {
    if (!editDelegate_)
        return;
    const QString& text = codeText();
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const bool anchorInside = splitsLineEndPair(text, anchor);
    const bool positionInside = splitsLineEndPair(text, position);
    if (!anchorInside && !positionInside)
        return;
    cursor.setPosition(anchorInside ? anchor - 1 : anchor);
    cursor.setPosition(positionInside ? position + (stepsForward_ ? 1 : -1) : position,
                       QTextCursor::KeepAnchor);
    // This signals a caret change again, which finds the caret outside every pair.
    setTextCursor(cursor);
}

// Without a selection, start and end are both the caret, so the text is inserted there.
// selectionStart is the lower end whichever way the user dragged.
void MergeTextView::replaceSelection(const QString& text) {
    const QTextCursor cursor = textCursor();
    requestReplace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
}

void MergeTextView::cutSelection() {
    if (!textCursor().hasSelection())
        return;
    // The copy comes first, because the replacement may refill the pane and the selection would be
    // lost.
    copy();
    replaceSelection(QString());
}

void MergeTextView::pasteClipboard() {
    if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && data->hasText())
        replaceSelection(data->text());
}

void MergeTextView::contextMenuEvent(QContextMenuEvent* event) {
    if (!editDelegate_) {
        CodeTextView::contextMenuEvent(event);
        return;
    }
    // The widget's own menu would change its text behind the model's back.
    QMenu menu;
    const bool selected = textCursor().hasSelection();
    const auto add = [&](const QString& title, const QKeySequence& keys, bool enabled, auto perform) {
        // Qt shows the part of an action's text after a tab in the shortcut column. The keys are
        // only displayed this way and not registered a second time; keyPressEvent handles them.
        const QString shown =
            keys.isEmpty() ? title : title + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
        QAction* action = menu.addAction(shown);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, perform);
    };
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    add(QStringLiteral("Cut"), QKeySequence::Cut, selected, [this] { cutSelection(); });
    add(QStringLiteral("Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QStringLiteral("Paste"), QKeySequence::Paste, clipboard && clipboard->hasText(),
        [this] { pasteClipboard(); });
    add(QStringLiteral("Delete"), QKeySequence(), selected, [this] { replaceSelection(QString()); });
    menu.addSeparator();
    add(QStringLiteral("Select All"), QKeySequence::SelectAll, !codeText().isEmpty(),
        [this] { selectAll(); });
    // exec returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void MergeTextView::keyPressEvent(QKeyEvent* event) {
    if (!editDelegate_) {
        CodeTextView::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) ||
        isNavigationKey(event->key())) {
        // The base class moves the caret within this call, and the caret signal runs
        // keepCaretOffLineEndPairs before it returns. The direction is therefore set just before
        // and cleared just after, so that a later mouse click does not count as a step forward.
        stepsForward_ =
            event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar) ||
            event->matches(QKeySequence::MoveToNextWord) || event->matches(QKeySequence::SelectNextWord);
        CodeTextView::keyPressEvent(event);
        stepsForward_ = false;
        return;
    }
    // From here on no key reaches the base class, which would edit the widget's own text. A key
    // that matches nothing below has no effect.
    event->accept();
    QTextCursor cursor = textCursor();
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (cursor.hasSelection()) {
            replaceSelection(QString());
            return;
        }
        // The step is tried on a copy of the cursor to measure it, and the widget's caret stays
        // put. One step can span two UTF-16 units, as for an emoji, so the length is the distance
        // and not a fixed 1.
        const int position = cursor.position();
        cursor.movePosition(event->key() == Qt::Key_Backspace ? QTextCursor::PreviousCharacter
                                                              : QTextCursor::NextCharacter);
        const int other = cursor.position();
        // At the start or end of the text the cursor does not move, and nothing is asked for.
        if (other != position)
            requestReplace(std::min(position, other), std::abs(position - other), QString());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The line end the file's lines have, so that a CR LF file gets no bare line feed.
        const MergeConflict* model = mergeConflictView_ ? mergeConflictView_->mergeConflict.get() : nullptr;
        replaceSelection(model ? model->lineEnd() : QStringLiteral("\n"));
        return;
    }
    const QString text = event->text();
    // Shortcuts with Control or Meta must not type their letter, and keys such as Escape carry a
    // control character that the test on printable characters keeps out. Tab is not printable and
    // is let in by name.
    if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c == QLatin1Char('\t'); }))
        replaceSelection(text);
}

void MergeTextView::inputMethodEvent(QInputMethodEvent* event) {
    if (!editDelegate_) {
        CodeTextView::inputMethodEvent(event);
        return;
    }
    // Composition is shown by the input method itself; only committed text reaches the model.
    event->accept();
    if (!event->commitString().isEmpty())
        replaceSelection(event->commitString());
}

bool MergeTextView::canInsertFromMimeData(const QMimeData* source) const {
    return editDelegate_ ? source && source->hasText() : CodeTextView::canInsertFromMimeData(source);
}

// The base widget calls this for insertions it starts itself, such as a middle-click paste on X11;
// they take the same way to the delegate as typed text.
void MergeTextView::insertFromMimeData(const QMimeData* source) {
    if (!editDelegate_) {
        CodeTextView::insertFromMimeData(source);
        return;
    }
    if (source && source->hasText())
        replaceSelection(source->text());
}

// With the two handlers below, refuses each stage of a drag over the editable pane, in addition to
// the switched-off drops of setResultEditable.
void MergeTextView::dragEnterEvent(QDragEnterEvent* event) {
    if (editDelegate_) {
        event->ignore();
        return;
    }
    CodeTextView::dragEnterEvent(event);
}

void MergeTextView::dragMoveEvent(QDragMoveEvent* event) {
    if (editDelegate_) {
        event->ignore();
        return;
    }
    CodeTextView::dragMoveEvent(event);
}

void MergeTextView::dropEvent(QDropEvent* event) {
    if (editDelegate_) {
        event->ignore();
        return;
    }
    CodeTextView::dropEvent(event);
}

// The caret goes on top of the text the base class has just painted, and only while the editable
// pane has the focus.
void MergeTextView::paintEvent(QPaintEvent* event) {
    CodeTextView::paintEvent(event);
    if (!editDelegate_ || !hasFocus())
        return;
    QPainter painter(viewport());
    const QRect caret = cursorRect();
    painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()), palette().color(QPalette::Text));
}

// Source panes.

MergeSourceTextView::MergeSourceTextView(QWidget* parent)
    : MergeTextView(parent) {}

// The guard has to stand here as well as in the base method, which would come too late to stop a
// second strip from being created.
void MergeSourceTextView::setup() {
    if (isSetUp())
        return;
    schemeView_ = new MergeDocumentSchemeView(this);
    schemeView_->hide();
    MergeTextView::setup();
    setMouseTracking(true);
    // Without tracking, moves arrive only while a mouse button is held, and the conflict under a
    // free mouse would not be framed.
    viewport()->setMouseTracking(true);
    // As a child of the viewport the button lies over the text and shares its coordinates with the
    // active chunk's rectangle. It sets its own cursor because it would otherwise inherit the
    // viewport's.
    selectButton_ = new QPushButton(viewport());
    selectButton_->setCursor(Qt::ArrowCursor);
    selectButton_->hide();
    connect(selectButton_, &QPushButton::clicked, this, [this] { selectChunkClicked(); });
    verticalScrollBar()->installEventFilter(this);
    // The text moves under a resting mouse: the conflict framed is the one now under it.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { updateActiveChunkAtRestingMouse(); });
}

void MergeSourceTextView::setMode(MergeConflictPart mode) {
    MergeTextView::setMode(mode);
    if (selectButton_)
        selectButton_->setText(mode == MergeConflictPart::remote ? QStringLiteral("Select Right")
                                                                 : QStringLiteral("Select Left"));
}

// The blocks are computed only by refills made while the strip is on, so it should be switched on
// before the pane is filled.
void MergeSourceTextView::setShowDocumentSchemeInRuler(bool shows) {
    showDocumentScheme_ = shows;
    placeScheme();
}

void MergeSourceTextView::placeScheme() {
    if (!schemeView_)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (showDocumentScheme_ && bar) {
        // As a child of the scroll bar, the strip lies over it and disappears with it. setParent
        // hides a widget, hence the show below.
        if (schemeView_->parentWidget() != bar)
            schemeView_->setParent(bar);
        schemeView_->setGeometry(bar->rect());
        schemeView_->show();
        schemeView_->raise();
        return;
    }
    schemeView_->hide();
    schemeView_->setParent(this);
}

// Keeps the strip as large as the scroll bar, which can be resized without the pane itself
// changing size. The event is only observed and still goes on to the base class.
bool MergeSourceTextView::eventFilter(QObject* watched, QEvent* event) {
    if (schemeView_ && watched == verticalScrollBar() && schemeView_->parentWidget() == watched &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        schemeView_->setGeometry(verticalScrollBar()->rect());
    return MergeTextView::eventFilter(watched, event);
}

// Called by setMergeConflictView only when the line structure changed. The blocks' colours are
// renewed only then too, so after a choice that leaves the row count as it was, the caller has to
// pass lineStructureChanged to recolour them.
void MergeSourceTextView::presentationStructureChanged() {
    if (!showDocumentScheme_ || !schemeView_)
        return;
    schemeView_->mergeConflictView = mergeConflictView();
    schemeView_->blocks = schemeView_->computeBlocks();
    schemeView_->update();
}

// One line left out is enough, so the button of a partly chosen conflict adds the rest. Lines that
// cannot be chosen do not count; a chunk with no others gives false.
bool MergeSourceTextView::hasUnselectedLine(const MergeConflictView::Chunk& chunk) {
    return std::any_of(chunk.lines.begin(), chunk.lines.end(), [](const MergeConflictView::Line& line) {
        const auto selectable = std::dynamic_pointer_cast<MergeConflict::SelectableLine>(line.origin);
        return selectable && !selectable->isSelected();
    });
}

// Makes the conflict at height y the active one, or none if y lies on other text or below the last
// line. It serves mouse moves as well as scrolling.
void MergeSourceTextView::updateActiveChunk(double y) {
    const std::optional<int64_t> row = rowAt(y);
    const auto& view = mergeConflictView();
    if (!row || !view) {
        clearActiveChunk();
        return;
    }
    const int64_t position = positionOfRow(*row);
    for (const MergeConflictView::Chunk& chunk : view->chunks) {
        if (!std::dynamic_pointer_cast<MergeConflict::ConflictChunk>(chunk.origin) ||
            !chunk.range.contains(position))
            continue;
        const auto rect = rectForCharacterRange(chunk.range.lowerBound, chunk.range.size());
        if (!rect)
            break;
        const bool same = activeChunk_ && activeChunk_->rect == *rect && activeChunk_->range == chunk.range;
        // Stored even when place and range are the same, because after a refill an equal range can
        // belong to a new chunk and the old pointer would dangle. Only a visible difference costs
        // a repaint.
        activeChunk_ = ActiveChunk{*rect, chunk.range, &chunk};
        if (!same) {
            placeSelectButton();
            viewport()->update();
        }
        // The title is renewed in either case, since lines may have been chosen while the frame
        // stayed where it was.
        updateSelectButtonTitle();
        return;
    }
    clearActiveChunk();
}

void MergeSourceTextView::updateActiveChunkAtRestingMouse() {
    if (restingMouseY_)
        updateActiveChunk(*restingMouseY_);
    else
        clearActiveChunk();
}

void MergeSourceTextView::clearActiveChunk() {
    // Leaving early avoids a repaint at each mouse move over text outside conflicts.
    if (!activeChunk_)
        return;
    activeChunk_.reset();
    if (selectButton_)
        selectButton_->hide();
    viewport()->update();
}

void MergeSourceTextView::placeSelectButton() {
    if (!selectButton_ || !activeChunk_)
        return;
    // The position depends on the button's width, so the size is settled first. In a viewport 400
    // wide, a button of 90 starts at 400 - 20 - 90 = 290; in one too narrow it starts at 0.
    selectButton_->adjustSize();
    const int x = viewport()->width() - 20 - selectButton_->width();
    selectButton_->move(std::max(0, x), static_cast<int>(activeChunk_->rect.top()));
    selectButton_->show();
    selectButton_->raise();
}

void MergeSourceTextView::updateSelectButtonTitle() {
    if (!activeChunk_ || !selectButton_ || mode() == MergeConflictPart::merged)
        return;
    const bool unselected = hasUnselectedLine(*activeChunk_->chunk);
    // Each pane's button names its own side: the local version is the left pane, the remote the right.
    if (mode() == MergeConflictPart::local)
        selectButton_->setText(unselected ? QStringLiteral("Select Left") : QStringLiteral("Remove Left"));
    else
        selectButton_->setText(unselected ? QStringLiteral("Select Right") : QStringLiteral("Remove Right"));
}

void MergeSourceTextView::selectChunkClicked() {
    if (!activeChunk_)
        return;
    // The delegate refills the pane, which ends the life of the presented chunk: copy it first.
    const MergeConflictView::Chunk chunk = *activeChunk_->chunk;
    // The view being refilled may be the last owner of the presentation of chunk.
    const auto keep = mergeConflictView();
    if (MergeTextViewDelegate* delegate = mergeDelegate.get()) {
        if (hasUnselectedLine(chunk))
            delegate->mergeTextViewAddChunk(*this, chunk);
        else
            delegate->mergeTextViewRemoveChunk(*this, chunk);
    }
    // The refill found the chunk under the resting mouse again in the new presentation; the title follows
    // what was just chosen.
    updateSelectButtonTitle();
}

// The delegate may refill the pane during the call, so line must not refer into the current view;
// the ruler's clickRow passes a copy of its own.
void MergeSourceTextView::rulerChoseLine(const MergeConflictView::Line& line, bool add) {
    if (MergeTextViewDelegate* delegate = mergeDelegate.get()) {
        if (add)
            delegate->mergeTextViewAddLine(*this, line);
        else
            delegate->mergeTextViewRemoveLine(*this, line);
    }
    updateSelectButtonTitle();
}

void MergeSourceTextView::mouseMoveEvent(QMouseEvent* event) {
    MergeTextView::mouseMoveEvent(event);
    // Remembered so that scrolling, which sends no mouse move, can find the conflict that is now
    // at this height.
    restingMouseY_ = event->position().y();
    updateActiveChunk(*restingMouseY_);
}

void MergeSourceTextView::leaveEvent(QEvent* event) {
    MergeTextView::leaveEvent(event);
    // Moving onto the button also leaves the text. Clearing then would hide the button under the
    // pointer before it could be clicked.
    if (selectButton_ && selectButton_->underMouse())
        return;
    restingMouseY_.reset();
    clearActiveChunk();
}

void MergeSourceTextView::resizeEvent(QResizeEvent* event) {
    MergeTextView::resizeEvent(event);
    // The button is placed from the right edge, so it has to move when the width changes.
    placeSelectButton();
    placeScheme();
}

void MergeSourceTextView::paintEvent(QPaintEvent* event) {
    MergeTextView::paintEvent(event);
    if (!activeChunk_)
        return;
    QPainter painter(viewport());
    const QColor color = Theme::shared().codeActiveChunkBorderColor.resolve(palette());
    const QRectF r = activeChunk_->rect.adjusted(0, 0.5, 0, -0.5);
    painter.setPen(QPen(color, 1));
    // The rectangle ends beyond the right edge of the viewport, so its right side is clipped and
    // the frame looks open there. A bar 2 pixels wide marks the left side.
    painter.drawRect(QRectF(2, r.top(), viewport()->width() + 10, r.height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, r.top(), 2, r.height()), 1, 1);
}
