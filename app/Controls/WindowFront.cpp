#include "Controls/WindowFront.h"

void bringToFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

SingleWindow::~SingleWindow() {
    delete window_.data();
}

QWidget& SingleWindow::show(const std::function<QWidget*()>& make) {
    if (!window()) {
        // Later, not now: the show may come from the closed window's own last signal.
        if (window_)
            window_->deleteLater();
        window_ = make();
    }
    bringToFront(*window_);
    return *window_;
}

QWidget* SingleWindow::window() const {
    // A window that closed is hidden at once; one deleted on close goes only later.
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}
