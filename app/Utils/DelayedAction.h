#pragma once

// Debouncing on the main thread: a reaction to a burst of events (keystrokes in a filter, hover changes)
// runs once, with the newest argument, after the burst has been quiet for the delay. A pending reaction
// never runs inside a menu's or a drag's own event loop (nor any other event loop entered after the
// request, nor while a popup opened after the request is up); it waits until that loop or popup ends.
//
// Owners hold the action through a shared pointer. A pending request keeps the action alive, so it still
// runs after its owner let go of it; actions that capture their owner should capture it weakly.

#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include <QPointer>
#include <QTimer>

class QWidget;

// The timer side, shared by every argument type.
class DelayedActionTimer {
public:
    explicit DelayedActionTimer(double delaySeconds);
    ~DelayedActionTimer();
    DelayedActionTimer(const DelayedActionTimer&) = delete;
    DelayedActionTimer& operator=(const DelayedActionTimer&) = delete;

    double delay() const { return delay_; }
    bool isPending() const { return pending_; }

    // Starts the delay anew; fire runs when it has passed and no newer event loop or popup is up.
    // keepAlive is held while the request is pending.
    void start(std::function<void()> fire, std::shared_ptr<void> keepAlive);
    // Drops the pending request, if any.
    void stop();

    // Whether the application is inside an event loop or popup that began after the request.
    bool isTrackingSinceRequest() const;

private:
    void timeout();

    const double delay_;
    QTimer timer_;
    bool pending_ = false;
    int loopLevel_ = 0;
    QPointer<QWidget> popup_;
    std::function<void()> fire_;
    std::shared_ptr<void> keepAlive_;
};

template <typename T = std::monostate>
class DelayedAction : public std::enable_shared_from_this<DelayedAction<T>> {
    struct Private {};

public:
    using Action = std::function<void(const T&)>;

    static std::shared_ptr<DelayedAction> create(double delaySeconds, Action action) {
        return std::make_shared<DelayedAction>(Private{}, delaySeconds, std::move(action));
    }
    DelayedAction(Private, double delaySeconds, Action action)
        : timer_(delaySeconds)
        , action_(std::move(action)) {}

    double delay() const { return timer_.delay(); }
    bool isPending() const { return timer_.isPending(); }
    const std::optional<T>& parameter() const { return parameter_; }

    // Debounce: restarts the delay; the action then runs with this value.
    void schedule(T value) {
        parameter_ = std::move(value);
        startTimer();
    }
    // Throttle: a request while one is pending only replaces the value that the pending run uses.
    void scheduleUnlessPending(T value) {
        parameter_ = std::move(value);
        if (!timer_.isPending())
            startTimer();
    }
    // Drops a pending request and runs the action at once.
    void performNow(T value) {
        timer_.stop();
        parameter_ = std::move(value);
        action_(*parameter_);
    }
    // Drops a pending request; the last value is kept.
    void cancel() { timer_.stop(); }

    void schedule() requires std::is_same_v<T, std::monostate> { schedule(T{}); }
    void scheduleUnlessPending() requires std::is_same_v<T, std::monostate> { scheduleUnlessPending(T{}); }
    void performNow() requires std::is_same_v<T, std::monostate> { performNow(T{}); }

private:
    void startTimer() {
        timer_.start([this] { action_(*parameter_); }, this->shared_from_this());
    }

    DelayedActionTimer timer_;
    Action action_;
    std::optional<T> parameter_;
};
