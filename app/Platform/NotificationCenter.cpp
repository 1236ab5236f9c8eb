/*
 * Links posters to handlers through shared observer records: the centre's list holds one share of
 * each record and the token returned by addObserver holds another. Posting copies the matching
 * records under the mutex and calls their handlers after releasing it, so a handler may itself
 * post, register or unregister. The active flag is read just before each call, which lets a
 * removal take effect on deliveries already under way. The center pointer tells a token whether
 * there is still a list to leave.
 */
#include "Platform/NotificationCenter.h"

#include <algorithm>
#include <atomic>

#include "Platform/MainThread.h"

struct NotificationObserver {
    QString name;
    const void* sender = nullptr;
    NotificationCenter::Handler handler;
    NotificationCenter::Delivery delivery = NotificationCenter::Delivery::mainThread;
    // Cleared on unregistering, so that a delivery already queued to the main thread is dropped.
    std::atomic<bool> active{true};
    // The centre it is registered with; cleared when the centre goes, so that a token that outlives it
    // has nothing left to unregister.
    std::atomic<NotificationCenter*> center{nullptr};
};

ObserverToken::ObserverToken(std::shared_ptr<NotificationObserver> observer)
    : observer_(std::move(observer)) {}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : observer_(std::move(other.observer_)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // Ends the old registration first. Overwriting observer_ alone would drop only the token's
        // share, and the centre's list would go on calling a handler that no token can remove.
        reset();
        observer_ = std::move(other.observer_);
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

bool ObserverToken::isActive() const {
    return observer_ && observer_->center.load() != nullptr;
}

void ObserverToken::reset() {
    if (!observer_)
        return;
    if (NotificationCenter* center = observer_->center.load())
        center->remove(observer_);
    observer_.reset();
}

NotificationCenter::~NotificationCenter() {
    std::lock_guard lock(mutex_);
    for (const auto& observer : observers_) {
        observer->active = false;
        observer->center = nullptr;
    }
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const QString& name, const void* sender, Handler handler,
                                              Delivery delivery) {
    auto observer = std::make_shared<NotificationObserver>();
    observer->name = name;
    observer->sender = sender;
    observer->handler = std::move(handler);
    observer->delivery = delivery;
    // Set before the record enters the list; without it the token would count as inactive and
    // reset() would leave the record registered.
    observer->center = this;
    {
        std::lock_guard lock(mutex_);
        observers_.push_back(observer);
    }
    return ObserverToken(std::move(observer));
}

ObserverToken NotificationCenter::addObserver(const QString& name, Handler handler, Delivery delivery) {
    return addObserver(name, nullptr, std::move(handler), delivery);
}

void NotificationCenter::remove(const std::shared_ptr<NotificationObserver>& observer) {
    // Cleared before the lock is taken, so a post() that has already copied this record skips it
    // without waiting for the list to change.
    observer->active = false;
    observer->center = nullptr;
    std::lock_guard lock(mutex_);
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<NotificationObserver>> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& observer : observers_) {
            // A null sender in the record matches any poster. With A registered for no sender and
            // B for sender x, a post from y reaches only A, and a post from x reaches both in
            // registration order.
            if (observer->name == notification.name &&
                (!observer->sender || observer->sender == notification.sender))
                receivers.push_back(observer);
        }
    }
    const bool onMain = isMainThread();
    for (const auto& observer : receivers) {
        // An observer removed by an earlier one in this same delivery is not called.
        if (!observer->active)
            continue;
        if (observer->delivery == Delivery::postingThread || onMain) {
            observer->handler(notification);
        } else {
            // The closure holds its own share of the record and a copy of the notification, since
            // both the token and the poster's object may be gone when it runs. Hence the second
            // look at active.
            runOnMain([observer, notification] {
                if (observer->active)
                    observer->handler(notification);
            });
        }
    }
}

void NotificationCenter::post(const QString& name, const void* sender, const QVariant& object,
                              const QVariantMap& userInfo) {
    post(Notification{name, sender, object, userInfo});
}
