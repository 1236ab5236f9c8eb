/*
 * Turns a tab pulled well outside the bar into a system drag and reports how it ended as a signal;
 * the tab itself is left to whoever handles that signal. A press notes the tab, a move far enough
 * out calls startDrag, and that waits in exec while the bar under the pointer receives the enter,
 * move and drop events. The drop is left in pendingDrop, which startDrag picks up after exec and
 * passes to finishDrag.
 */
#include "UI/WindowManager/DetachableTabBar.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The drop of the drag that runs now: set by the bar it ends on, read by the bar it began on once the
// drag is over, so that tabs move only after the drag's own event loop has ended.
struct PendingDrop {
    QPointer<DetachableTabBar> target;
    int index = -1;
};
PendingDrop pendingDrop;
// Set only while a drag started in this process runs, so the drag events can refuse the same
// format coming from another process.
QPointer<DetachableTabBar> dragSource;

} // namespace

DetachableTabBar::DetachableTabBar(QWidget* parent)
    : QTabBar(parent) {
    setMovable(true);
    setTabsClosable(true);
    setDocumentMode(true);
    setExpanding(false);
    setElideMode(Qt::ElideMiddle);
    setUsesScrollButtons(true);
    setAcceptDrops(true);
}

const char* DetachableTabBar::mimeType() {
    return "application/x-tarn-window-tab";
}

void DetachableTabBar::mousePressEvent(QMouseEvent* event) {
    // -1 stands for no tab, which is also what tabAt answers beside the tabs, so other buttons and
    // the empty part of the bar start no drag.
    pressedIndex_ = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    pressPosition_ = event->position().toPoint();
    QTabBar::mousePressEvent(event);
}

void DetachableTabBar::mouseMoveEvent(QMouseEvent* event) {
    if (pressedIndex_ >= 0 && (event->buttons() & Qt::LeftButton)) {
        // With a start distance of 10, the pointer must be more than 20 pixels outside the bar;
        // nearer than that QTabBar goes on moving the tab within it.
        const int margin = QApplication::startDragDistance() * 2;
        if (!rect().adjusted(-margin, -margin, margin, margin).contains(event->position().toPoint())) {
            startDrag(pressedIndex_, event);
            return;
        }
    }
    QTabBar::mouseMoveEvent(event);
}

void DetachableTabBar::mouseReleaseEvent(QMouseEvent* event) {
    pressedIndex_ = -1;
    QTabBar::mouseReleaseEvent(event);
}

void DetachableTabBar::startDrag(int index, QMouseEvent* event) {
    pressedIndex_ = -1;
    // End the bar's own moving of the tab first; the tab leaves the bar now.
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(),
                        Qt::LeftButton, Qt::NoButton, event->modifiers());
    QTabBar::mouseReleaseEvent(&release);

    auto* mime = new QMimeData();
    // The data is empty because the format alone marks the drag; the index stays in this call.
    mime->setData(QString::fromLatin1(mimeType()), QByteArray());
    // exec runs an event loop in which this bar may be deleted. self then turns null, and no
    // member is touched afterwards.
    QPointer<DetachableTabBar> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab(tabRect(index)));
    drag->setHotSpot(event->position().toPoint() - tabRect(index).topLeft());
    // Cleared before the drag, so one that ends outside every bar cannot pick up an earlier drop.
    pendingDrop = {};
    dragSource = this;
    drag->exec(Qt::MoveAction);
    dragSource = nullptr;
    const PendingDrop drop = pendingDrop;
    pendingDrop = {};
    if (self)
        finishDrag(index, drop.target, drop.index, QCursor::pos());
}

void DetachableTabBar::finishDrag(int index, DetachableTabBar* target, int dropIndex, QPoint globalPosition) {
    // Tabs may have closed while the drag ran, so the index is checked again.
    if (index < 0 || index >= count())
        return;
    if (target)
        emit tabMoveRequested(index, target, dropIndex);
    else
        emit tabDetachRequested(index, globalPosition);
}

int DetachableTabBar::dropIndex(QPoint position) const {
    // A drop on the left half of a tab inserts before it, on the right half after it. With two
    // tabs 100 wide, x = 140 gives 1 and x = 160 gives 2, which is count(), the end of the bar.
    for (int index = 0; index < count(); ++index) {
        if (position.x() < tabRect(index).center().x())
            return index;
    }
    return count();
}

void DetachableTabBar::dragEnterEvent(QDragEnterEvent* event) {
    if (dragSource && event->mimeData()->hasFormat(QString::fromLatin1(mimeType())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DetachableTabBar::dragMoveEvent(QDragMoveEvent* event) {
    if (dragSource && event->mimeData()->hasFormat(QString::fromLatin1(mimeType())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DetachableTabBar::dropEvent(QDropEvent* event) {
    if (!dragSource || !event->mimeData()->hasFormat(QString::fromLatin1(mimeType()))) {
        event->ignore();
        return;
    }
    pendingDrop = PendingDrop{this, dropIndex(event->position().toPoint())};
    event->acceptProposedAction();
}
