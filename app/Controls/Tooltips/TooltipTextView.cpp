/*
 * Turns pointer movement over linked text into a delayed popover. pointerMoved() finds the link
 * and its range, setActiveLink() restarts the timer when the link changes, and refreshPopover()
 * decides by the state at the time the timer fires. One single-shot timer serves opening, closing
 * and leaving the popover, so a newer event replaces a decision still pending. The popover, its
 * content and its commit are set together in showPopover() and cleared together in closeTooltip().
 */
#include "Controls/Tooltips/TooltipTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include "Controls/Tooltips/MouseTrackingView.h"
#include "Platform/Log.h"

namespace {

// Commit links are bare ids; a link with an address scheme is an address to open, never a commit.
bool isStringLink(const QString& href) {
    // Only the scheme is checked here; whether the target is a commit id is left to showPopover(),
    // which parses it.
    return !href.isEmpty() && QUrl(href).scheme().isEmpty();
}

QString shaText(const Sha& sha) {
    // Each word is padded to eight lower-case digits, so 0x1a becomes 0000001a. refreshPopover()
    // compares this text with the link literally and would miss a match without the padding.
    return QString::asprintf("%08x%08x%08x%08x%08x", sha.s0, sha.s1, sha.s2, sha.s3, sha.s4);
}

} // namespace

TooltipTextView::TooltipTextView(QWidget* parent)
    : QTextBrowser(parent) {
    setMouseTracking(true);
    // Moves without a pressed button arrive through the viewport, and without tracking there they
    // would not arrive at all.
    viewport()->setMouseTracking(true);
    setReadOnly(true);
    // Keeps the browser from following a clicked link itself, which would replace the text.
    setOpenLinks(false);
    refreshPopoverTimer_.setSingleShot(true);
    connect(&refreshPopoverTimer_, &QTimer::timeout, this, [this] { refreshPopover(); });
}

TooltipTextView::~TooltipTextView() {
    refreshPopoverTimer_.stop();
    if (toolTipPopover_)
        delete toolTipPopover_.data();
}

void TooltipTextView::enterEvent(QEnterEvent* event) {
    QTextBrowser::enterEvent(event);
    pointerEntered();
}

void TooltipTextView::leaveEvent(QEvent* event) {
    QTextBrowser::leaveEvent(event);
    pointerExited();
}

void TooltipTextView::mouseMoveEvent(QMouseEvent* event) {
    QTextBrowser::mouseMoveEvent(event);
    // The event's position is relative to the viewport, while pointerMoved() takes view
    // coordinates.
    pointerMoved(viewport()->mapTo(this, event->position().toPoint()));
}

void TooltipTextView::pointerEntered() {
    if (!window() || hovered_)
        return;
    hovered_ = true;
}

void TooltipTextView::pointerExited() {
    if (!hovered_)
        return;
    hovered_ = false;
    // Starts the short closing delay, which gives the pointer time to reach the popover.
    setActiveLink(std::nullopt);
}

void TooltipTextView::pointerMoved(const QPoint& pos) {
    if (!rect().contains(pos))
        return;
    const QPoint inViewport = viewport()->mapFrom(this, pos);
    // The layout knows nothing of scrolling: with the text scrolled down by 200, a point at y = 30
    // is at 230 in the document.
    const QPointF inDocument(inViewport.x() + horizontalScrollBar()->value(),
                             inViewport.y() + verticalScrollBar()->value());
    // An exact hit gives -1 off the text, and the last position holds the document's closing
    // paragraph separator; the check below turns both away.
    const int index = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    // Positions count UTF-16 units, so text outside the basic plane before a link changes nothing.
    if (index < 0 || index >= document()->characterCount() - 1)
        return;
    const QTextBlock block = document()->findBlock(index);
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment part = fragment.fragment();
        if (index < part.position() || index >= part.position() + part.length())
            continue;
        const QTextCharFormat format = part.charFormat();
        if (format.isAnchor() && isStringLink(format.anchorHref())) {
            // The whole run of the link, also when it spans fragments of different formats.
            int start = part.position();
            int end = part.position() + part.length();
            // With fragments 10–14, 14–20 and 20–25 of one target and the pointer in the middle
            // one, start moves to 10 and end to 25, giving the range (10, 15). Another link to the
            // same target that touches neither end stays out.
            for (auto other = block.begin(); !other.atEnd(); ++other) {
                const QTextFragment next = other.fragment();
                if (next.charFormat().anchorHref() != format.anchorHref())
                    continue;
                if (next.position() + next.length() == start)
                    start = next.position();
                if (next.position() == end)
                    end = next.position() + next.length();
            }
            toolTipRange_ = std::pair<int, int>(start, end - start);
            setActiveLink(format.anchorHref());
            return;
        }
        break;
    }
    toolTipRange_ = std::nullopt;
    setActiveLink(std::nullopt);
}

void TooltipTextView::setActiveLink(std::optional<QString> link) {
    // Without this, each small move inside a link would restart the delay and the popover would
    // not open until the pointer lay still.
    if (link == activeLink_)
        return;
    activeLink_ = std::move(link);
    restartTimer(activeLink_ ? openDelayMs : closeDelayMs);
}

void TooltipTextView::restartTimer(int milliseconds) {
    refreshPopoverTimer_.stop();
    refreshPopoverTimer_.start(milliseconds);
}

void TooltipTextView::refreshPopover() {
    // The popover can also close by itself; its pointer is then null, and the code goes on as if
    // none were shown.
    if (toolTipPopover_ && toolTipPopover_->isVisible() && popoverContent_ && shownSha_) {
        if (!activeLink_) {
            // A pointer inside the popover keeps it open; its exit callback restarts the timer,
            // and this check runs again.
            if (!popoverContent_->hovered())
                closeTooltip();
            return;
        }
        if (*activeLink_ == shaText(*shownSha_))
            return;
        // Goes on to open the new link's popover at once, as its delay has already passed.
        closeTooltip();
    }
    if (!activeLink_ || !toolTipRange_)
        return;
    showPopover(rectOfRange(toolTipRange_->first, toolTipRange_->second), *activeLink_);
}

QRect TooltipTextView::rectOfRange(int position, int length) const {
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const QRect start = cursorRect(cursor);
    cursor.setPosition(position + length);
    const QRect end = cursorRect(cursor);
    // The first line of the range: to the end of the range or of that line.
    const int right = end.top() == start.top() ? end.right() : viewport()->width();
    // A link starting at x = 40 and ending at 100 is 60 wide; if it wraps in a viewport 300 wide,
    // it gets 260. The minimum of 1 keeps the rectangle from being empty.
    const QRect inViewport(start.left(), start.top(), std::max(1, right - start.left()), start.height());
    return inViewport.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

void TooltipTextView::showPopover(const QRect& rect, const QString& link) {
    if (!tooltipContent)
        return;
    const std::optional<Sha> sha = Sha::fromHexString(link);
    if (!sha) {
        TARN_LOG_WARNING("Cannot parse sha in '{}'", link);
        return;
    }
    // Asked for before the old popover is closed, so an answer of nothing returns without touching
    // that one.
    std::optional<TooltipContent> content = tooltipContent(*sha);
    if (!content || !content->view)
        return;
    closeTooltip();

    // A window of its own that never takes the focus from the text, closed (and deleted) with the view.
    auto* popover = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAttribute(Qt::WA_ShowWithoutActivating);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setObjectName(QStringLiteral("TooltipPopover"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content->view);
    // The content's controller lives as long as the popover.
    auto owner = std::make_shared<std::shared_ptr<void>>(std::move(content->owner));
    // QWidget's destructor deletes the child widgets before this signal is sent, so the controller
    // outlives the content view.
    connect(popover, &QObject::destroyed, popover, [owner] { owner->reset(); });
    content->view->onMouseExited = [view = QPointer<TooltipTextView>(this)] {
        if (view)
            view->restartTimer(leavePopoverDelayMs);
    };
    // The height must be settled before the move: for a link at y = 500, a popover 120 high goes
    // to 380.
    popover->adjustSize();
    // Above the linked words, as a popover on their upper edge.
    const QPoint global = mapToGlobal(rect.topLeft());
    popover->move(global.x(), global.y() - popover->height());
    popover->show();
    toolTipPopover_ = popover;
    popoverContent_ = content->view;
    shownSha_ = sha;
}

void TooltipTextView::closeTooltip() {
    // Drops a pending opening, so that no popover appears after the owner has acted on a click.
    // The active link stays, so more movement within it starts no timer.
    refreshPopoverTimer_.stop();
    if (toolTipPopover_)
        toolTipPopover_->close();
    toolTipPopover_ = nullptr;
    popoverContent_ = nullptr;
    shownSha_ = std::nullopt;
}
