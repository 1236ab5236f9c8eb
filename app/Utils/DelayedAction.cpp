#include "Utils/DelayedAction.h"

#include <cmath>

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace {

// How often a request that came due inside a newer event loop looks again whether that loop has ended.
constexpr int kTrackingRecheckMilliseconds = 20;

int currentLoopLevel() {
    return QThread::currentThread()->loopLevel();
}

QWidget* activePopup() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activePopupWidget()
                                                                     : nullptr;
}

} // namespace

DelayedActionTimer::DelayedActionTimer(double delaySeconds)
    : delay_(delaySeconds) {
    timer_.setSingleShot(true);
    // A coarse timer may fire early; the delay is a lower bound.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timeout(); });
}

DelayedActionTimer::~DelayedActionTimer() = default;

void DelayedActionTimer::start(std::function<void()> fire, std::shared_ptr<void> keepAlive) {
    fire_ = std::move(fire);
    keepAlive_ = std::move(keepAlive);
    pending_ = true;
    loopLevel_ = currentLoopLevel();
    popup_ = activePopup();
    timer_.start(std::max(0, static_cast<int>(std::lround(delay_ * 1000.0))));
}

void DelayedActionTimer::stop() {
    timer_.stop();
    pending_ = false;
    fire_ = nullptr;
    keepAlive_.reset();
}

bool DelayedActionTimer::isTrackingSinceRequest() const {
    if (currentLoopLevel() > loopLevel_)
        return true;
    QWidget* popup = activePopup();
    return popup != nullptr && popup != popup_.data();
}

void DelayedActionTimer::timeout() {
    if (!pending_)
        return;
    if (isTrackingSinceRequest()) {
        timer_.start(kTrackingRecheckMilliseconds);
        return;
    }
    pending_ = false;
    // The action may drop the last owner; keep this object alive until the action has returned.
    std::shared_ptr<void> keepAlive = std::move(keepAlive_);
    std::function<void()> fire = std::move(fire_);
    fire_ = nullptr;
    fire();
}
