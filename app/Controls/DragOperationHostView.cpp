#include "Controls/DragOperationHostView.h"

#include <QMimeData>
#include <QUrl>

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

QStringList DragOperationHostView::filePaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void DragOperationHostView::dragEnterEvent(QDragEnterEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || filePaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    answer(*event, delegate->draggingEntered(*event));
}

void DragOperationHostView::dragMoveEvent(QDragMoveEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || filePaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    answer(*event, delegate->draggingUpdated(*event));
}

void DragOperationHostView::dropEvent(QDropEvent* event) {
    DragOperationHostViewDelegate* delegate = delegate_.get();
    if (!delegate || filePaths(event->mimeData()).isEmpty() || !delegate->prepareForDragOperation(*event)) {
        event->ignore();
        return;
    }
    if (delegate->performDragOperation(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}
