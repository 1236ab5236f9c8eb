#include "Controls/DragOperationHostView.h"

#include "Extensions/Cocoa/DraggingInfoExtensions.h"

namespace {

void answer(QDropEvent& event, Qt::DropAction action) {
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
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
    answer(*event, delegate->draggingEntered(*event));
}

void DragOperationHostView::dragMoveEvent(QDragMoveEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || !droppedFolderPaths(*event)) {
        event->ignore();
        return;
    }
    answer(*event, delegate->draggingUpdated(*event));
}

void DragOperationHostView::dropEvent(QDropEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || !droppedFolderPaths(*event) || !delegate->prepareForDragOperation(*event)) {
        event->ignore();
        return;
    }
    if (delegate->performDragOperation(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}
