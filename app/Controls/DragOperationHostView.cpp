/*
 * Passes drags that carry folder paths to a delegate and answers Qt with the action it chooses.
 * Enter and move events leave that action in offeredAction_, and the drop is answered from there,
 * so it relies on one of them having run first. Without a delegate or folder paths an event is
 * ignored.
 */
#include "Controls/DragOperationHostView.h"

#include "Extensions/Cocoa/DraggingInfoExtensions.h"

namespace {

void answer(QDropEvent& event, Qt::DropAction action) {
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    // Plain accept() keeps the action set here, whereas acceptProposedAction() would put the
    // source's proposal back.
    event.setDropAction(action);
    event.accept();
}

} // namespace

DragOperationHostView::DragOperationHostView(QWidget* parent)
    : ThemedView(parent) {
    setAcceptDrops(true);
}

void DragOperationHostView::dragEnterEvent(QDragEnterEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || !droppedFolderPaths(*event)) {
        event->ignore();
        return;
    }
    offeredAction_ = delegate->draggingEntered(*event);
    answer(*event, offeredAction_);
}

void DragOperationHostView::dragMoveEvent(QDragMoveEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || !droppedFolderPaths(*event)) {
        event->ignore();
        return;
    }
    // Asked again at each move, so the latest offer is the one that counts at the drop.
    offeredAction_ = delegate->draggingUpdated(*event);
    answer(*event, offeredAction_);
}

void DragOperationHostView::dropEvent(QDropEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    // The delegate can still refuse here, before performDragOperation() is called.
    if (!delegate || !droppedFolderPaths(*event) || !delegate->prepareForDragOperation(*event)) {
        event->ignore();
        return;
    }
    // The drop is answered with the action the delegate offered while dragging, never the source's
    // proposal: a file manager told of a move deletes what it dragged.
    if (delegate->performDragOperation(*event))
        answer(*event, offeredAction_);
    else
        event->ignore();
}
