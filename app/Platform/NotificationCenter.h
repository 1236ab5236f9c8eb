#pragma once

// In-process notifications: a poster names what happened, observers registered for that name hear it.
// Observers are delivered on the main thread unless they ask for the posting thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>
#include <QVariant>
#include <QVariantMap>

struct Notification {
    QString name;
    // Who posted it; observers that follow one sender compare it by address. Never dereferenced here.
    const void* sender = nullptr;
    // What it carries (a new setting value, a path).
    QVariant object;
    QVariantMap userInfo;
};

class NotificationCenter;
struct NotificationObserver;

// Keeps one observer registered; destroying or resetting it unregisters the observer. After reset() has
// returned on the thread that the observer is delivered on, the observer is not called again. A token may
// outlive its centre (a view that outlives the store it follows): it is then inactive and resetting it does
// nothing, as long as no other thread destroys the centre meanwhile.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const;

private:
    friend class NotificationCenter;
    explicit ObserverToken(std::shared_ptr<NotificationObserver> observer);

    std::shared_ptr<NotificationObserver> observer_;
};

class NotificationCenter {
public:
    enum class Delivery {
        // On the main thread: at once when posted there, otherwise queued to its event loop.
        mainThread,
        // At once on the thread that posts.
        postingThread,
    };

    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    // Every observer stops; their tokens become inactive.
    ~NotificationCenter();

    // The application's one center.
    static NotificationCenter& defaultCenter();

    // Observes notifications called name, from sender only when sender is not null.
    [[nodiscard]] ObserverToken addObserver(const QString& name, const void* sender, Handler handler,
                                            Delivery delivery = Delivery::mainThread);
    [[nodiscard]] ObserverToken addObserver(const QString& name, Handler handler,
                                            Delivery delivery = Delivery::mainThread);

    // Delivers to every observer registered now; may be called from any thread.
    void post(const Notification& notification);
    void post(const QString& name, const void* sender = nullptr, const QVariant& object = {},
              const QVariantMap& userInfo = {});

private:
    friend class ObserverToken;
    void remove(const std::shared_ptr<NotificationObserver>& observer);

    std::mutex mutex_;
    std::vector<std::shared_ptr<NotificationObserver>> observers_;
};
