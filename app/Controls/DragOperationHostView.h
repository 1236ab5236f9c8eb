#pragma once

// A themed root view that accepts files dragged in from the file manager and hands every step of the drop
// to its delegate: the root view of a repository tab and the repository browser's window, so that
// folders dropped anywhere on them can be opened or added. Drags that carry no file list
// (droppedFolderPaths()) are never offered to the delegate; without a delegate nothing can be dropped.

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "Controls/ThemedView.h"
#include "Utils/WeakDelegate.h"

class DragOperationHostViewDelegate {
public:
    virtual ~DragOperationHostViewDelegate() = default;
    // The drop action offered (Qt::IgnoreAction refuses).
    virtual Qt::DropAction draggingEntered(QDragEnterEvent& event) = 0;
    virtual Qt::DropAction draggingUpdated(QDragMoveEvent& event) = 0;
    // Asked before the drop; false refuses it.
    virtual bool prepareForDragOperation(QDropEvent& event) = 0;
    // Does the drop; false when it failed.
    virtual bool performDragOperation(QDropEvent& event) = 0;
};

class DragOperationHostView : public ThemedView {
public:
    explicit DragOperationHostView(QWidget* parent = nullptr);

    // Held weakly when the delegate is a QObject (see WeakDelegate).
    DragOperationHostViewDelegate* dragOperationHostViewDelegate() const { return delegate_.get(); }
    void setDragOperationHostViewDelegate(DragOperationHostViewDelegate* delegate) {
        delegate_.set(delegate);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    WeakDelegate<DragOperationHostViewDelegate> delegate_;
    Qt::DropAction offeredAction_ = Qt::IgnoreAction;
};
