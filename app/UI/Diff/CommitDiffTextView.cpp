/*
 * Lets the user act on part of a diff: it tracks one active block, either the hunk under the
 * pointer or the selected text, frames it, puts the stage bar on it and turns it into a partial
 * patch. Pointer, scroll and selection events lead to setActiveBlock(), which refreshes this view
 * and its sibling column. A selection in either column takes precedence over hovering. A hovered
 * hunk is framed in both columns, each finding its own rows for it, while a selection is framed
 * only where it was made. The bar and the signal connections exist only after setup().
 */
#include "UI/Diff/CommitDiffTextView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include "Models/Diff/VisualDiffLookups.h"

namespace {

// The ruler's left bar and the outline are drawn in the desktop's accent colour.
QColor accentColor() {
    // The Active group is named explicitly, so the colour does not change when the window loses
    // the focus.
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

// Only Control and Shift are looked at; a further modifier such as Alt does not prevent a match.
bool commandOnly(const QKeyEvent* event) {
    return (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier);
}

bool commandAndShift(const QKeyEvent* event) {
    return (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::ShiftModifier);
}

} // namespace

CommitDiffTextView::CommitDiffTextView(QWidget* parent)
    : DiffTextView(parent) {}

CommitDiffTextView::~CommitDiffTextView() = default;

void CommitDiffTextView::setup() {
    if (isSetUp())
        return;
    DiffTextView::setup();
    stageBarController_ = std::make_unique<DiffSelectionPopoverController>();
    stageBarController_->commitTextViewWrapper.set(this, this);
    QFrame* bar = stageBarController_->view();
    // A child of the viewport: the pointer moving onto it does not leave the text, and the bar keeps its
    // place when the text scrolls sideways.
    bar->setParent(viewport());
    bar->setCursor(Qt::ArrowCursor);
    bar->hide();
    // Applies a state that was given before the bar existed, when setIsStaged() could only store
    // it.
    setIsStaged(isStaged_);
    // Without tracking, moves would arrive only while a button is held, and hovering would find no
    // hunk.
    viewport()->setMouseTracking(true);
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { selectionDidChange(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
}

void CommitDiffTextView::setIsStaged(bool staged) {
    isStaged_ = staged;
    if (!stageBarController_)
        return;
    stageBarController_->stageButton()->setVisible(!staged);
    stageBarController_->unstageButton()->setVisible(staged);
    stageBarController_->discardButton()->setVisible(!staged);
    // Showing other buttons changes the bar's width, and updateStageBar() aligns it by its right
    // edge.
    stageBarController_->view()->adjustSize();
    updateStageBar();
}

void CommitDiffTextView::setActiveBlock(std::optional<ActiveBlock> block) {
    // Moves within one hunk yield an equal block; stopping here saves repainting both columns for
    // each of them.
    if (block == activeBlock_)
        return;
    activeBlock_ = std::move(block);
    viewport()->update();
    updateStageBar();
    // The sibling keeps its own activeBlock_; it is only refreshed, because its frame and bar may
    // depend on this view's hover through effectiveBlock() and updateStageBar().
    if (CommitDiffTextView* other = sibling.data()) {
        other->viewport()->update();
        other->updateStageBar();
    }
}

void CommitDiffTextView::visualPatchDidChange() {
    // The old block's characters mean nothing in the new text.
    if (activeBlock_ && activeBlock_->isHover())
        activeBlock_.reset();
    updateActiveBlock();
    updateStageBar();
}

void CommitDiffTextView::scrolled() {
    // The text moved under a pointer that stayed.
    if (lastMouseLocation_)
        updateActiveBlock();
    updateStageBar();
    if (CommitDiffTextView* other = sibling.data())
        other->updateStageBar();
}

void CommitDiffTextView::handleMouseMoved(const QPoint& position) {
    lastMouseLocation_ = position;
    updateActiveBlock();
}

void CommitDiffTextView::handleMouseExited() {
    // Forgotten first, so that a later scroll does not bring the hover back for a pointer that has
    // gone.
    lastMouseLocation_.reset();
    if (activeBlock_ && activeBlock_->isSelection())
        return;
    setActiveBlock(std::nullopt);
}

// Recomputes the hover from the last pointer position, so it also serves scrolling and a changed
// patch, where no mouse event comes. It leaves everything alone while either column has a
// selection block.
void CommitDiffTextView::updateActiveBlock() {
    if (!lastMouseLocation_ || !visualPatch())
        return;
    if (activeBlock_ && activeBlock_->isSelection())
        return;
    if (CommitDiffTextView* other = sibling.data();
        other && other->activeBlock_ && other->activeBlock_->isSelection())
        return;
    const QPoint point = *lastMouseLocation_;
    const auto hovered = [&]() -> std::optional<ActiveBlock> {
        if (!viewport()->rect().contains(point))
            return std::nullopt;
        const QTextCursor cursor = cursorForPosition(point);
        const QTextBlock line = cursor.block();
        if (!line.isValid())
            return std::nullopt;
        // Below the last line the nearest position is still the last line's: not a hover over it.
        const double top = blockTop(line);
        // The lower bound is exclusive: a block with top 40 and height 16 covers y 40 to 55, and
        // 56 belongs to the next one.
        if (point.y() < top || point.y() >= top + blockBoundingRect(line).height())
            return std::nullopt;
        const int64_t index = cursor.position();
        // The cursor can stand behind the last character, where there is no character to look up.
        if (index < 0 || index >= codeText().size())
            return std::nullopt;
        const VisualDiff& visualDiff = visualPatch()->visualDiff;
        const std::optional<size_t> chunkIndex = visualChunkIndex(visualDiff, index);
        if (!chunkIndex)
            return std::nullopt;
        const VisualChunk& chunk = visualDiff.visualChunks[*chunkIndex];
        const std::optional<size_t> customHunk = customHunkIndex(chunk, index);
        if (!customHunk)
            return std::nullopt;
        return ActiveBlock{customHunkSpan(chunk, *customHunk), chunkIndex, chunk.node, customHunk, {}};
    }();
    // Also reached with no hunk, which clears the previous hover.
    setActiveBlock(hovered);
}

void CommitDiffTextView::selectionDidChange() {
    const Strings::TextRange selected = selectedRange();
    // An emptied selection drops the active block; the next mouse move or scroll can set a hover
    // again.
    if (selected.length <= 0) {
        setActiveBlock(std::nullopt);
        return;
    }
    const CharRange range{selected.location, selected.location + selected.length};
    if (!rect(range))
        return;
    setActiveBlock(ActiveBlock{range, {}, {}, {}, range});
    // Keeps the selection in one column. The sibling then clears its own block in its
    // selectionDidChange(), which only refreshes this view, so the two do not keep calling each
    // other.
    if (CommitDiffTextView* other = sibling.data())
        other->setSelection(0, 0);
}

// The block to frame and act on: this view's own, else the sibling's if it is a hover. The pointer
// leads into one of the two views' activeBlock_, so it must not be kept across a change of either.
const CommitDiffTextView::ActiveBlock* CommitDiffTextView::effectiveBlock() const {
    if (activeBlock_)
        return &*activeBlock_;
    if (const CommitDiffTextView* other = sibling.data();
        other && other->activeBlock_ && other->activeBlock_->isHover())
        return &*other->activeBlock_;
    return nullptr;
}

// A block taken from the sibling carries an index into the sibling's chunks. The node is what both
// columns have in common, so the index counts only if it leads to the same node here.
std::optional<size_t> CommitDiffTextView::ownChunkIndex(const ActiveBlock& block) const {
    if (!visualPatch() || !block.chunk)
        return std::nullopt;
    const std::vector<VisualChunk>& chunks = visualPatch()->visualDiff.visualChunks;
    // Both columns of a pair hold their hunks in the same order: the same index is the usual answer.
    if (block.chunkIndex && *block.chunkIndex < chunks.size() &&
        chunks[*block.chunkIndex].node == block.chunk)
        return block.chunkIndex;
    const auto found = std::find_if(chunks.begin(), chunks.end(),
                                    [&](const VisualChunk& chunk) { return chunk.node == block.chunk; });
    if (found == chunks.end())
        return std::nullopt;
    return static_cast<size_t>(found - chunks.begin());
}

// The top of block in viewport coordinates, also for blocks out of view. With the first visible
// top at -5, a line height of 16 and three screen lines between them, the result is 43; a block
// above gives a negative distance.
double CommitDiffTextView::blockTop(const QTextBlock& block) const {
    const QTextBlock first = firstVisibleBlock();
    const double firstTop = blockBoundingGeometry(first).translated(contentOffset()).top();
    // Every screen line of the text is as high as the first: the distance is a count of screen lines.
    return firstTop + static_cast<double>(block.firstLineNumber() - first.firstLineNumber()) * lineHeight();
}

std::optional<QRectF> CommitDiffTextView::rect(CharRange range) const {
    if (range.isEmpty() || !firstVisibleBlock().isValid())
        return std::nullopt;
    const QTextBlock first = document()->findBlock(static_cast<int>(range.lowerBound));
    // The upper bound is exclusive, so the last character is one before it. For "abc" and its line
    // feed, the range 0 to 4 looks up position 3, still in that line; position 4 would frame the
    // next line too.
    const QTextBlock last = document()->findBlock(static_cast<int>(range.upperBound - 1));
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    const double top = blockTop(first);
    // A wrapped last block counts with all its screen lines, and one without laid-out lines counts
    // as one.
    const int lastLines = last.layout() ? std::max(last.layout()->lineCount(), 1) : 1;
    const double bottom = blockTop(last) + lastLines * lineHeight();
    return QRectF(0, top, viewport()->width(), bottom - top);
}

// A selection's range holds positions in this view's text and is used directly. A hunk is looked
// up again in this view's own chunks, so a sibling's hover gets the rows it has here.
std::optional<QRectF> CommitDiffTextView::rect(const ActiveBlock& block) const {
    if (block.manualSelection)
        return rect(*block.manualSelection);
    const std::optional<size_t> chunkIndex = ownChunkIndex(block);
    if (!chunkIndex || !block.customHunkIndex)
        return std::nullopt;
    const VisualChunk& chunk = visualPatch()->visualDiff.visualChunks[*chunkIndex];
    return rect(customHunkSpan(chunk, *block.customHunkIndex));
}

// A pair shows one bar for a hover, in the new column, whichever column the pointer is in. A
// selection has the bar in its own column.
void CommitDiffTextView::updateStageBar() {
    if (!stageBarController_)
        return;
    QFrame* bar = stageBarController_->view();
    const auto place = [&](const ActiveBlock& block) {
        const std::optional<QRectF> area = rect(block);
        if (!area) {
            bar->hide();
            return;
        }
        // A block that starts above the view keeps its bar at the top edge: with a top of -40 and
        // an inset of 4, say, -36 is raised to 4.
        const int top = std::max(static_cast<int>(std::lround(area->top())) + stageBarInset, stageBarInset);
        bar->adjustSize();
        bar->move(viewport()->width() - stageBarTrailingInset - bar->width(), top);
        bar->show();
        bar->raise();
    };
    if (activeBlock_) {
        if (viewMode() == DiffViewMode::sideBySideOld && activeBlock_->isHover()) {
            bar->hide();
            return;
        }
        place(*activeBlock_);
        return;
    }
    const CommitDiffTextView* other = sibling.data();
    if (viewMode() == DiffViewMode::sideBySideNew && other && other->activeBlock_ &&
        other->activeBlock_->isHover()) {
        place(*other->activeBlock_);
        return;
    }
    bar->hide();
}

// The diff lines an action applies to: those of the selected text if there is one, else those of
// the hovered hunk. None means that there is nothing to act on.
std::optional<std::vector<int64_t>> CommitDiffTextView::selectedLineIndexes() const {
    if (!visualPatch())
        return std::nullopt;
    const VisualDiff& visualDiff = visualPatch()->visualDiff;
    const Strings::TextRange selected = selectedRange();
    if (selected.length >= 1)
        return visualDiff.nodeIndexes(CharRange{selected.location, selected.location + selected.length});
    const ActiveBlock* block = effectiveBlock();
    // The text selection was handled above, so a selection block that is still here no longer
    // counts.
    if (!block || block->isSelection() || !block->customHunkIndex)
        return std::nullopt;
    const std::optional<size_t> chunkIndex = ownChunkIndex(*block);
    if (!chunkIndex)
        return std::nullopt;
    const VisualChunk& chunk = visualDiff.visualChunks[*chunkIndex];
    if (viewMode() == DiffViewMode::split)
        return visualDiff.nodeIndexes(customHunkSpan(chunk, *block->customHunkIndex));
    const CommitDiffTextView* other = sibling.data();
    if (!other || !other->visualPatch())
        return std::nullopt;
    // Side by side, this text holds one column of the hunk, so the sibling's diff is needed to
    // collect the lines of both.
    return visualDiff.nodeIndexes(chunk, static_cast<int64_t>(*block->customHunkIndex),
                                  other->visualPatch()->visualDiff);
}

// Cuts the selected lines out of the file's diff and wraps the result as a patch with that single
// diff. Null when there is no diff, no selected line set or no partial diff for it.
std::shared_ptr<const Patch> CommitDiffTextView::selectedPatch(PartialDiffKind kind) const {
    if (!visualPatch() || !visualPatch()->visualDiff.node)
        return nullptr;
    const std::optional<std::vector<int64_t>> lines = selectedLineIndexes();
    if (!lines)
        return nullptr;
    std::shared_ptr<const Diff> partial = partialDiff(*visualPatch()->visualDiff.node, *lines, kind);
    if (!partial)
        return nullptr;
    return std::make_shared<const Patch>(std::vector<std::shared_ptr<const Diff>>{std::move(partial)});
}

void CommitDiffTextView::paintEvent(QPaintEvent* event) {
    DiffTextView::paintEvent(event);
    const ActiveBlock* block = effectiveBlock();
    if (!block)
        return;
    const std::optional<QRectF> area = rect(*block);
    if (!area)
        return;
    const double x0 = 1.0;
    // Reaches past the right edge on purpose: in a viewport 400 wide the frame ends at 410, so its
    // right side stays out of view and the old column's frame seems to run on into the new one.
    const double width = viewport()->width() - x0 + 10.0;
    const QColor accent = accentColor();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = accent;
    wash.setAlphaF(0.04);
    QPainterPath background;
    // Half a pixel off the top and bottom centres the one-pixel outline on a pixel row when the
    // edges are whole numbers; the wash uses the same bounds.
    background.addRoundedRect(QRectF(x0, area->top(), width, area->height()).adjusted(0, 0.5, 0, -0.5), 5, 5);
    painter.fillPath(background, wash);
    painter.setPen(QPen(accent, 1.0));
    // A selection made in the new column has no counterpart in the old one, so it gets the
    // complete frame with the left bar.
    const bool ownSelection = activeBlock_ && activeBlock_->isSelection();
    if (viewMode() == DiffViewMode::sideBySideNew && !ownSelection) {
        // No left edge: the frame goes on from the old column's.
        const QRectF frame = QRectF(x0 - 2.0, area->top(), width, area->height()).adjusted(0, 0.5, 0, -0.5);
        painter.save();
        // The frame's left side lies at x = -1 and the clip starts at 0, which removes that side
        // but keeps the top and bottom lines.
        painter.setClipRect(frame.adjusted(1.0, -1.0, 1.0, 1.0));
        painter.drawRect(frame);
        painter.restore();
        return;
    }
    painter.drawRect(QRectF(x0 + 2.0, area->top(), width, area->height()).adjusted(0, 0.5, 0, -0.5));
    QPainterPath bar;
    bar.addRoundedRect(QRectF(x0, area->top(), 2.0, area->height()).adjusted(0, 0.5, 0, -0.5), 1, 1);
    painter.fillPath(bar, accent);
}

void CommitDiffTextView::mouseMoveEvent(QMouseEvent* event) {
    // The base goes first: a drag extends the selection there, so the hover update below already
    // finds a selection block and leaves it.
    DiffTextView::mouseMoveEvent(event);
    handleMouseMoved(event->position().toPoint());
}

bool CommitDiffTextView::viewportEvent(QEvent* event) {
    // The text is shown by the viewport, so leaving it is reported here; the event still goes on
    // to the base.
    if (event->type() == QEvent::Leave)
        handleMouseExited();
    return DiffTextView::viewportEvent(event);
}

void CommitDiffTextView::resizeEvent(QResizeEvent* event) {
    DiffTextView::resizeEvent(event);
    // The bar is placed from the viewport's right edge, so it has to follow a new width.
    updateStageBar();
}

// Null before setup() or without a delegate; toggleStage() and discard() then do nothing.
DiffSelectionPopoverControllerDelegate* CommitDiffTextView::delegate() const {
    return stageBarController_ ? stageBarController_->customButtonActionDelegate.get() : nullptr;
}

void CommitDiffTextView::toggleStage() {
    if (DiffSelectionPopoverControllerDelegate* target = delegate())
        target->toggleStage(this);
}

void CommitDiffTextView::discard() {
    if (DiffSelectionPopoverControllerDelegate* target = delegate())
        target->discard(this);
}

bool CommitDiffTextView::event(QEvent* event) {
    // The view's own keys win over the window's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_S && commandOnly(key)) ||
            (key->key() == Qt::Key_D && commandAndShift(key) && !isStaged_)) {
            // Accepting the override makes Qt deliver the key as an ordinary press to
            // keyPressEvent(). Both places must test the same conditions, or a claimed key would
            // find no action there.
            event->accept();
            return true;
        }
    }
    return DiffTextView::event(event);
}

// Discarding applies to unstaged changes only; with staged ones its keys go on to the base, as
// does Return with Control held.
void CommitDiffTextView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_S && commandOnly(event)) {
        toggleStage();
        return;
    }
    if (key == Qt::Key_D && commandAndShift(event) && !isStaged_) {
        discard();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & Qt::ControlModifier)) {
        toggleStage();
        return;
    }
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !isStaged_) {
        discard();
        return;
    }
    DiffTextView::keyPressEvent(event);
}
