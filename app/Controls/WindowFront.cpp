#include "Controls/WindowFront.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>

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

namespace {

// The decoration (title bar, borders) the platform puts around shown's geometry; none while the platform
// does not tell it.
QMargins measuredDecoration(const QWidget& shown) {
    const QRect inner = shown.geometry();
    const QRect outer = shown.frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The decoration of window as far as it is known before it shows. Some platforms tell it as soon as the
// window exists there, others (X11) only once the window manager has framed the window on screen: until
// then a window is given that of a window of the application on screen; with none, it is not known yet
// (RefitOnceFramed).
QMargins decorationOf(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QMargins own = measuredDecoration(window); window.isVisible() || !own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || (other->windowFlags() & Qt::FramelessWindowHint))
            continue;
        if (const QMargins margins = measuredDecoration(*other); !margins.isNull())
            return margins;
    }
    return {};
}

// Placed before its decoration was known, a window is fitted again once it is on screen and the platform
// has told its decoration (its first paints and moves after the show): a window placed at the top edge
// would otherwise show its title bar above the screen, out of reach of the pointer. It acts once, so that
// where the user moves the window later stays the user's.
class RefitOnceFramed final : public QObject {
public:
    explicit RefitOnceFramed(QWidget& window)
        : QObject(&window) {
        window.setProperty(kWatchingProperty, true);
        window.installEventFilter(this);
    }
    static bool isWatching(const QWidget& window) { return window.property(kWatchingProperty).toBool(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Paint && type != QEvent::Move && type != QEvent::Resize)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isVisible())
            return false;
        const QMargins decoration = measuredDecoration(*window);
        // A platform that never tells (or a window without decoration) leaves nothing to do.
        if (decoration.isNull() && ++looks_ < 10)
            return false;
        window->removeEventFilter(this);
        window->setProperty(kWatchingProperty, QVariant());
        deleteLater();
        if (!decoration.isNull()) {
            QPointer<QWidget> guarded(window);
            // Not from within the window's own paint or move.
            QTimer::singleShot(0, window, [guarded, decoration] {
                if (!guarded)
                    return;
                const QRect fitted = fittedOnScreen(guarded->geometry() + decoration) - decoration;
                if (fitted != guarded->geometry())
                    guarded->setGeometry(fitted);
            });
        }
        return false;
    }

private:
    static constexpr const char* kWatchingProperty = "tarnRefitOnceFramed";
    int looks_ = 0;
};

} // namespace

void placeOnScreen(QWidget& window) {
    if (!window.isWindow())
        return;
    QRect frame = window.geometry();
    if (!window.testAttribute(Qt::WA_Moved)) {
        const QWidget* active = QApplication::activeWindow();
        const QScreen* screen =
            active && active != &window ? active->screen() : QGuiApplication::primaryScreen();
        if (screen)
            frame.moveCenter(screen->availableGeometry().center());
    }
    (void)window.winId();
    // The window's frame (title bar, borders) lies around its geometry and must fit too.
    const QMargins decoration = decorationOf(window);
    if (decoration.isNull() && !window.isVisible() && !(window.windowFlags() & Qt::FramelessWindowHint) &&
        !RefitOnceFramed::isWatching(window))
        new RefitOnceFramed(window);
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
