/*
 * Turns Qt's events into hover calls on the document view. Enter and Leave, and a comparison with
 * the pointer after a resize or show, switch hovered_, which makes a repeated entry or exit do
 * nothing. Moves come through an event filter on both the viewport and the document view, since
 * either can be the widget under the pointer. If the document view is no ActiveChunkHoverTarget,
 * hovered_ still changes but no view is told.
 */
#include "Controls/TextViewScrollView.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

void ActiveChunkHoverTarget::replaceRefreshActiveChunkTimer(std::unique_ptr<QTimer> timer) {
    invalidateRefreshActiveChunkTimer();
    refreshActiveChunkTimer_ = std::move(timer);
}

void ActiveChunkHoverTarget::invalidateRefreshActiveChunkTimer() {
    if (refreshActiveChunkTimer_)
        refreshActiveChunkTimer_->stop();
    refreshActiveChunkTimer_.reset();
}

TextViewScrollView::TextViewScrollView(QWidget* parent)
    : QScrollArea(parent) {
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
}

TextViewScrollView::~TextViewScrollView() {
    if (trackedDocumentView_)
        trackedDocumentView_->removeEventFilter(this);
}

ActiveChunkHoverTarget* TextViewScrollView::target() const {
    return dynamic_cast<ActiveChunkHoverTarget*>(widget());
}

QPoint TextViewScrollView::mouseLocation() const {
    return mapFromGlobal(QCursor::pos());
}

// QScrollArea::setWidget() is not virtual, so a new document view is noticed here, on layout
// requests, resizes and shows. The filter moves from the old view to the new one; the QPointer is
// null by itself if the old view has been deleted.
void TextViewScrollView::trackDocumentView() {
    QWidget* document = widget();
    if (document == trackedDocumentView_)
        return;
    if (trackedDocumentView_)
        trackedDocumentView_->removeEventFilter(this);
    trackedDocumentView_ = document;
    if (document) {
        document->setMouseTracking(true);
        document->installEventFilter(this);
    }
}

void TextViewScrollView::updateTrackingAreas() {
    trackDocumentView();
    if (!isVisible())
        return;
    if (rect().contains(mouseLocation()))
        mouseEntered();
    else
        mouseExited();
}

void TextViewScrollView::mouseEntered() {
    if (hovered_)
        return;
    hovered_ = true;
    if (ActiveChunkHoverTarget* view = target()) {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(kRefreshIntervalMilliseconds);
        // The view comes to own this timer, so the raw pointer in the closure does not outlive the
        // view.
        QObject::connect(timer.get(), &QTimer::timeout,
                         [view] { view->refreshActiveChunkUnderMousePointer(); });
        timer->start();
        view->replaceRefreshActiveChunkTimer(std::move(timer));
    }
}

void TextViewScrollView::mouseExited() {
    if (!hovered_)
        return;
    hovered_ = false;
    if (ActiveChunkHoverTarget* view = target())
        view->handleMouseExited();
}

void TextViewScrollView::mouseMoved(const QPoint& screenLocation) {
    if (!isVisible())
        return;
    if (ActiveChunkHoverTarget* view = target())
        view->handleMouseMoved(screenLocation);
}

bool TextViewScrollView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        mouseEntered();
        break;
    case QEvent::Leave:
        mouseExited();
        break;
    case QEvent::LayoutRequest:
        trackDocumentView();
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

bool TextViewScrollView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == viewport() || watched == trackedDocumentView_) && event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        // A move that the document view leaves unhandled comes again, as a copy, through the viewport.
        const QPoint global = move->globalPosition().toPoint();
        // lastMove_ tells that the stored values come from a real move; without it a first move at
        // time 0 and point (0, 0) would pass for a copy.
        if (!lastMove_ || move->timestamp() != lastMoveTimestamp_ || global != lastMoveLocation_) {
            lastMove_ = true;
            lastMoveTimestamp_ = move->timestamp();
            lastMoveLocation_ = global;
            mouseMoved(global);
        }
    }
    // The event goes on to the base class, whose own filter adjusts the scroll bars when the
    // document view is resized.
    return QScrollArea::eventFilter(watched, event);
}

void TextViewScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateTrackingAreas();
}

void TextViewScrollView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    updateTrackingAreas();
}
