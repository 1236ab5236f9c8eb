#pragma once

// The desktop's notifications (org.freedesktop.Notifications on the session bus), standing in for the
// system's user notifications. A notification is shown at once with a title, a body and a default action
// whose invocation is reported, with the notification's user info (empty for none), to the handler set for
// it. Main thread only.

#include <cstdint>
#include <expected>
#include <functional>

#include <QString>
#include <QVariantMap>

namespace DesktopNotifications {

QString defaultService();

struct Content {
    QString identifier;
    QString title;
    QString body;
    QVariantMap userInfo;
};

// Shows content through the notification service named service; the service's id of it, or the bus's
// error text.
std::expected<uint32_t, QString> post(const Content& content, const QString& service = defaultService());

// Called with a shown notification's user info when the user activates it.
void setActivationHandler(std::function<void(const QVariantMap& userInfo)> handler);

} // namespace DesktopNotifications
