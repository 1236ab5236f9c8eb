#pragma once

// The notification list: the hosting-service notifications of the poller, newest first, one card per
// notification (unread badge, repository picture and name, target icon and number, title, date), with a
// refresh button that gives way to a busy indicator while a poll runs. A click on a card opens the
// notification's page (web pages only), clears its unread mark and closes the list. The list keeps no
// state: it reads the poller each time, so a notification read in one opening shows read in the next.
// It opens as a popup under the pointer (where the status item was clicked) and closes on any click
// outside it. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "Controls/UrlImageView.h"
#include "Platform/NotificationCenter.h"
#include "Utils/ImageCache.h"
#include "Utils/Rest/RestValues.h"

class RemoteServiceNotificationManager;

// What one card shows, without widgets.
struct NotificationRow {
    QString repositoryFullName;
    QUrl repositoryAvatarUrl;
    // "RevisionIcon", "IssueIcon" or "PullRequestIcon".
    QString iconName;
    QString title;
    // A commit's short id, or "#" and the number of an issue or pull request.
    QString targetId;
    QString date;
    bool unread = false;

    static NotificationRow of(const RemoteServiceNotification& notification, const QDateTime& now);
    // Short date and time in the user's locale; today's and yesterday's dates read "Today" and
    // "Yesterday".
    static QString dateText(const QDateTime& date, const QDateTime& now);
};

// A circle filled with color; transparent without one.
class UnreadBadgeView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::optional<QColor> color;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One card: the badge and the repository on its header strip, the target and title below.
class NotificationViewTableCellView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 55;
    explicit NotificationViewTableCellView(QWidget* parent = nullptr);

    void show(const NotificationRow& row, const std::shared_ptr<ImageCache>& avatarCache);

    QPointer<UnreadBadgeView> unreadBadgeView;
    QPointer<UrlImageView> repositoryIconImageView;
    QPointer<QLabel> textField;
    QPointer<QLabel> targetIdTextField;
    QPointer<ImageView> iconImageView;
    QPointer<QLabel> titleTextField;
    QPointer<QLabel> dateTextField;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class NotificationViewController : public QObject {
    Q_OBJECT
public:
    NotificationViewController(RemoteServiceNotificationManager& manager,
                               std::shared_ptr<ImageCache> avatarCache, QWidget* parent = nullptr);
    ~NotificationViewController() override;

    QWidget* view() const { return view_.data(); }

    QPointer<QProgressBar> busyIndicator;
    QPointer<QPushButton> refreshButton;
    QPointer<QListWidget> tableView;

    // Opens a card's page; the desktop's browser unless set.
    std::function<void(const QUrl&)> openUrl;
    // The clock of the dates' "Today" and "Yesterday".
    std::function<QDateTime()> now;

    void reloadData();
    void refreshButtonClicked();
    // What a click on a card does.
    void clickRow(int row);
    NotificationViewTableCellView* cell(int row) const;

    // Opens the list as a popup under the pointer, closing one already open; the poller's list action.
    static NotificationViewController* showNotificationsPopover(RemoteServiceNotificationManager& manager);
    // The open popup's controller, if any.
    static NotificationViewController* openPopover();

private:
    void updateBusyState();

    RemoteServiceNotificationManager& manager_;
    std::weak_ptr<ImageCache> avatarCache_;
    QPointer<QWidget> view_;
    // False for a popup, which owns its controller.
    bool ownsView_ = true;
    ObserverToken updatingObserver_;
    ObserverToken changedObserver_;
};
