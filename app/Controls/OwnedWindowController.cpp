/*
 * Ties a controller to its window: the window becomes the controller's parent and is deleted on
 * close, which takes the controller with it. Closing runs windowWillClose() and then onClose.
 */
#include "Controls/OwnedWindowController.h"

#include <QKeySequence>
#include <QShortcut>

#include "Controls/WindowFront.h"

void OwnedWindowController::adopt(ClosingReportWindow& window, const QString& name, QWidget* parent) {
    window_ = &window;
    setParent(&window);
    window.setObjectName(name);
    if (parent)
        window.setParent(parent);
    // Has to follow setParent(), which resets the window flags; a window with a parent would
    // otherwise be embedded in it.
    window.setWindowFlag(Qt::Window);
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.closing = [this] { windowClosing(); };
}

void OwnedWindowController::closeWithCloseKey() {
    if (!window_)
        return;
    auto* shortcut = new QShortcut(QKeySequence::Close, window_);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { closeWindow(); });
}

void OwnedWindowController::showWindow() {
    if (!window_)
        return;
    windowWillShow();
    bringToFront(*window_);
}

void OwnedWindowController::closeWindow() {
    if (window_)
        window_->close();
}

void OwnedWindowController::windowClosing() {
    if (closed_)
        return;
    // Set before the hooks run, so that a hook that closes the window again does not start them a
    // second time.
    closed_ = true;
    windowWillClose();
    if (onClose)
        onClose();
}
