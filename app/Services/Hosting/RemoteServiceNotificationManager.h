#pragma once

// Follows the notifications of the accounts that have them switched on and whose service reports them
// (GitHub, GitHub Enterprise, Gitea). Every poll fetches each such account's first page off the main
// thread, one account after another, merges them newest first and counts as new the unread ones later
// than the account's previous poll (an account's first poll announces nothing). New ones raise one desktop
// notification: "owner/repo #12" with the title for one, "New Notifications" with the count for more. A
// status item (a tray icon, where the desktop has one) is shown while some account takes part. Polls never
// overlap: a refresh during a poll runs once more after it. State lives on the main thread; changes are
// posted as "notificationManager_IsUpdatingChanged" and "notificationManager_NotificationsChanged".

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>

#include "Models/AccountManager.h"
#include "Platform/DesktopNotifications.h"
#include "Utils/ImageCache.h"
#include "Utils/Rest/RestValues.h"

class QSystemTrayIcon;

class RemoteServiceNotificationManager {
public:
    // The property (true) that marks a top-level window as an AI code review's, the only windows an
    // "ai-review" notification brings forward.
    static constexpr const char* reviewWindowProperty = "tarnAiCodeReviewWindow";

    struct Poll {
        std::vector<RemoteServiceNotification> notifications;
        int newCount = 0;
        std::optional<RemoteServiceNotification> lastNew;
    };
    using Poster = std::function<std::expected<uint32_t, QString>(const DesktopNotifications::Content&)>;

    static RemoteServiceNotificationManager& shared();
    // A manager over accounts that shows its notifications through poster (the desktop's by default).
    explicit RemoteServiceNotificationManager(AccountManager& accounts, Poster poster = {});
    ~RemoteServiceNotificationManager();
    RemoteServiceNotificationManager(const RemoteServiceNotificationManager&) = delete;
    RemoteServiceNotificationManager& operator=(const RemoteServiceNotificationManager&) = delete;

    static QString isUpdatingChangedNotification();
    static QString notificationsChangedNotification();

    // From now on activating a desktop notification of this manager's reaches activate().
    void listenToActivations();
    // Starts a poll unless no account takes part (then the status item goes). The application's
    // 1800-second timer and its start call it (AppDelegate).
    void refresh();

    const std::vector<RemoteServiceNotification>& notifications() const { return notifications_; }
    bool isUpdating() const { return updating_; }
    bool isActive() const { return active_; }
    // Clears the unread mark of the first notification with this id; nothing is sent or announced.
    void markAsRead(const QString& notificationId);
    // Opens the notification list (set by the views); the status item's activation calls it.
    void setShowList(std::function<void()> showList) { showList_ = std::move(showList); }
    // What activating a desktop notification does: for a finished AI code review ("type" "ai-review"),
    // bring the shown review window titled "window-title" forward; open an item's page and clear its mark; or
    // open the list.
    void activate(const QVariantMap& userInfo);
    // The repository owners' pictures of the notification list, kept across its openings.
    const std::shared_ptr<ImageCache>& avatarCache() const { return avatarCache_; }

    // The polling step, on any thread.
    static Poll poll(const AccountManager::Accounts& accounts);
    // The desktop notification for a poll with new ones.
    static DesktopNotifications::Content content(const Poll& poll);

private:
    void apply(Poll poll);
    void setUpdating(bool updating);
    void showStatusItem();
    void removeStatusItem();

    AccountManager& accounts_;
    Poster poster_;
    std::unique_ptr<QObject> context_;
    std::vector<RemoteServiceNotification> notifications_;
    bool active_ = false;
    bool updating_ = false;
    bool pollAgain_ = false;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::function<void()> showList_;
    std::shared_ptr<ImageCache> avatarCache_ = std::make_shared<ImageCache>();
};
