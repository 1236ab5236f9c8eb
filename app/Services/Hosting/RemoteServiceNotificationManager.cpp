/*
 * Polls the accounts that want notifications, keeps the merged list and announces new entries on
 * the desktop. refresh() picks the accounts and starts poll() in the background; apply() takes the
 * result, stores it, posts the desktop message and tells observers. A click on that message comes
 * back through activate(), using the same userInfo keys that content() wrote. The flags updating_
 * and pollAgain_ allow one poll at a time, and active_ follows whether any account takes part.
 */
#include "Services/Hosting/RemoteServiceNotificationManager.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QSystemTrayIcon>
#include <QUuid>
#include <QWidget>

#include "Platform/BackgroundWork.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Platform/NotificationCenter.h"
#include "Services/Hosting/RestServiceBase.h"
#include "Services/Theme.h"

namespace {

// The cast is the test for support: a service that does not implement the protocol gives null, and
// callers leave its account out.
NotificationGitServiceProtocol* notifier(const Account& account) {
    return dynamic_cast<NotificationGitServiceProtocol*>(account.service().get());
}

// Only pages of the web: a server-given address that is not http or https is never opened.
bool openable(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

RemoteServiceNotificationManager& RemoteServiceNotificationManager::shared() {
    static RemoteServiceNotificationManager manager(AccountManager::shared());
    return manager;
}

// Without a poster the real desktop notifications are used. context_ is the receiver of the poll's
// result and of tray clicks, so neither reaches this object once it is destroyed.
RemoteServiceNotificationManager::RemoteServiceNotificationManager(AccountManager& accounts, Poster poster)
    : accounts_(accounts)
    , poster_(poster ? std::move(poster) : Poster([](const DesktopNotifications::Content& content) {
        return DesktopNotifications::post(content);
    }))
    , context_(std::make_unique<QObject>()) {}

RemoteServiceNotificationManager::~RemoteServiceNotificationManager() = default;

QString RemoteServiceNotificationManager::isUpdatingChangedNotification() {
    return QStringLiteral("notificationManager_IsUpdatingChanged");
}

QString RemoteServiceNotificationManager::notificationsChangedNotification() {
    return QStringLiteral("notificationManager_NotificationsChanged");
}

void RemoteServiceNotificationManager::listenToActivations() {
    DesktopNotifications::setActivationHandler([this](const QVariantMap& userInfo) { activate(userInfo); });
}

void RemoteServiceNotificationManager::refresh() {
    AccountManager::Accounts selected;
    for (const auto& account : accounts_.accounts()) {
        if (account->enableNotifications() && notifier(*account))
            selected.push_back(account);
    }
    // Nobody to poll: the tray item goes, once, and no request is made.
    if (selected.empty()) {
        if (active_) {
            active_ = false;
            removeStatusItem();
        }
        return;
    }
    if (!active_) {
        active_ = true;
        showStatusItem();
    }
    if (updating_) {
        // Requests during a running poll are merged: three calls meanwhile set the same flag and
        // lead to one further poll, which picks its accounts afresh.
        pollAgain_ = true;
        return;
    }
    setUpdating(true);
    TARN_LOG_INFO("Refresh Notifications…");
    // The poll holds only its accounts; its result reaches this manager only while it exists, and the
    // pool it runs on is drained before the application ends.
    runInBackground<Poll>(
        context_.get(), [selected] { return poll(selected); },
        [this](Poll result) { apply(std::move(result)); });
}

RemoteServiceNotificationManager::Poll
RemoteServiceNotificationManager::poll(const AccountManager::Accounts& accounts) {
    Poll result;
    for (const auto& account : accounts) {
        NotificationGitServiceProtocol* service = notifier(*account);
        if (!service)
            continue;
        // Takes just the first page of each account. A failing account is logged and skipped with
        // its time untouched, so what it missed still counts as new later.
        RestResult<std::vector<RemoteServiceNotification>> page = service->requestNotifications()->next();
        if (!page) {
            TARN_LOG_ERROR("{}", page.error().description());
            continue;
        }
        const std::optional<QDateTime> previous = account->notificationsUpdatedAt();
        for (RemoteServiceNotification& notification : *page) {
            // An account polled for the first time has no earlier time, so its backlog is listed
            // but not announced. With an earlier time of 10:00, an unread entry of 10:05 counts,
            // while an unread one of 09:50 and a read one of 10:07 do not.
            if (previous && notification.date > *previous && notification.unread) {
                ++result.newCount;
                // This copy must be taken before the entry is moved into the list below.
                result.lastNew = notification;
            }
            result.notifications.push_back(std::move(notification));
        }
        account->setNotificationsUpdatedAt(QDateTime::currentDateTimeUtc());
    }
    // Newest first across all accounts; entries of equal date keep the order in which they were
    // fetched.
    std::stable_sort(result.notifications.begin(), result.notifications.end(),
                     [](const auto& left, const auto& right) { return left.date > right.date; });
    return result;
}

DesktopNotifications::Content RemoteServiceNotificationManager::content(const Poll& poll) {
    // A single new entry is shown as itself, titled like "ann/app #12", with the id and address
    // that activate() needs to open it and mark it read.
    if (poll.newCount == 1 && poll.lastNew) {
        const RemoteServiceNotification& single = *poll.lastNew;
        return {
            single.id,
            single.repositoryFullName + QStringLiteral(" #") + single.targetId,
            single.title,
            {{QStringLiteral("id"), single.id}, {QStringLiteral("itemUrl"), single.targetUrl.toString()}}};
    }
    // Several entries share one summary under a fresh id. Its userInfo is empty, so a click on it
    // falls through to the list in activate().
    return {QUuid::createUuid().toString(QUuid::WithoutBraces),
            QStringLiteral("New Notifications"),
            QStringLiteral("You've got %1 new notifications").arg(poll.newCount),
            {}};
}

void RemoteServiceNotificationManager::apply(Poll poll) {
    // Must come before the repeated refresh below, which would otherwise find a poll running and
    // merely set pollAgain_ again.
    setUpdating(false);
    const int newCount = poll.newCount;
    notifications_ = poll.notifications;
    if (newCount >= 1) {
        accounts_.save();
        // Does nothing if the item is there already; it helps when no tray was available at the
        // earlier attempt.
        showStatusItem();
        if (const auto shown = poster_(content(poll)); !shown)
            TARN_LOG_ERROR("Failed to schedule notification: {}", shown.error());
        TARN_LOG_INFO("Received {} new notifications", newCount);
    }
    NotificationCenter::defaultCenter().post(notificationsChangedNotification());
    if (pollAgain_) {
        // Cleared before the call, so that one merged request does not cause polls without end.
        pollAgain_ = false;
        refresh();
    }
}

void RemoteServiceNotificationManager::setUpdating(bool updating) {
    if (updating_ == updating)
        return;
    // The flag changes before the post, so an observer that asks gets the new state.
    updating_ = updating;
    NotificationCenter::defaultCenter().post(isUpdatingChangedNotification());
}

void RemoteServiceNotificationManager::markAsRead(const QString& notificationId) {
    const auto found =
        std::find_if(notifications_.begin(), notifications_.end(),
                     [&](const auto& notification) { return notification.id == notificationId; });
    // Changes the local entry only, and an unknown id is ignored. The next poll replaces the whole
    // list with the server's view.
    if (found != notifications_.end())
        found->unread = false;
}

void RemoteServiceNotificationManager::activate(const QVariantMap& userInfo) {
    // A notification of another kind ("type"): a finished AI code review brings its window forward (it may
    // have been closed meanwhile); other kinds do nothing.
    if (const QVariant type = userInfo.value(QStringLiteral("type")); type.typeId() == QMetaType::QString) {
        if (type.toString() != QLatin1String("ai-review"))
            return;
        const QString title = userInfo.value(QStringLiteral("window-title")).toString();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->property(reviewWindowProperty).toBool() &&
                window->windowTitle() == title) {
                // Every review window of that title: two reviews of one branch share it.
                window->raise();
                window->activateWindow();
            }
        }
        return;
    }
    const QString itemUrl = userInfo.value(QStringLiteral("itemUrl")).toString();
    if (!itemUrl.isEmpty()) {
        const QUrl url(itemUrl);
        // A refused address ends the click here: nothing is opened, marked as read or listed.
        if (!openable(url))
            return;
        QDesktopServices::openUrl(url);
        markAsRead(userInfo.value(QStringLiteral("id")).toString());
        return;
    }
    // Reached without a type or an address, as for the summary of several notifications.
    if (showList_)
        showList_();
}

void RemoteServiceNotificationManager::showStatusItem() {
    // Calling this repeatedly is harmless, as an existing item is kept. Without a system tray none
    // is made, and a later call tries again.
    if (statusItem_ || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    statusItem_ = std::make_unique<QSystemTrayIcon>(NamedImage::image(Theme::shared().resourceStatusIcon));
    statusItem_->setToolTip(QStringLiteral("Tarn"));
    QObject::connect(statusItem_.get(), &QSystemTrayIcon::activated, context_.get(), [this] {
        if (showList_)
            showList_();
    });
    statusItem_->show();
}

void RemoteServiceNotificationManager::removeStatusItem() {
    // Destroying the icon also takes it out of the tray; the next showStatusItem() builds a new
    // one.
    statusItem_.reset();
}
