#include "Controls/WindowFront.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>

void bringToFront(QWidget& window) {
    if (window.isWindow() && !window.isVisible())
        placeOnScreen(window);
    window.show();
    window.raise();
    window.activateWindow();
}

QRect fittedOnScreen(const QRect& frame) {
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    const bool onNoScreen = best == nullptr;
    if (onNoScreen)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return frame;
    const QRect available = best->availableGeometry();
    if (onNoScreen) {
        // A margin leaves room for the window's frame.
        const QRect inner = available.adjusted(32, 32, -32, -32);
        QRect centred(QPoint(), frame.size().boundedTo(inner.size()));
        centred.moveCenter(inner.center());
        return centred;
    }
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

void placeOnScreen(QWidget& window) {
    if (!window.isWindow())
        return;
    QRect frame = window.geometry();
    if (!window.testAttribute(Qt::WA_Moved)) {
        const QWidget* active = QApplication::activeWindow();
        const QScreen* screen = active && active != &window ? active->screen() : QGuiApplication::primaryScreen();
        if (screen)
            frame.moveCenter(screen->availableGeometry().center());
    }
    // The window's frame (title bar, borders) lies around its geometry and must fit too; the platform tells
    // its size once the window exists there (some only once it was shown).
    (void)window.winId();
    const QRect outer = window.frameGeometry();
    const QMargins decoration(window.geometry().left() - outer.left(), window.geometry().top() - outer.top(),
                              outer.right() - window.geometry().right(),
                              outer.bottom() - window.geometry().bottom());
    const QRect fitted = fittedOnScreen(frame + decoration) - decoration;
    if (fitted != window.geometry() || !window.testAttribute(Qt::WA_Moved))
        window.setGeometry(fitted);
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
