#pragma once

// A stand-in for the desktop's notification service on the test's session bus: it answers Notify as the
// real one does and keeps what it was asked to show. It is published under a name of its own (made unique
// by the process id), which the code under test is given instead of the desktop's.

#include <vector>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarn::test {

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
        // Who the desktop is told the notification is from: the icon's name and the "desktop-entry" hint.
        QString appIcon;
        QString desktopEntry;
    };
    std::vector<Shown> shown;

    // Takes "<prefix>.p<process id>" on the session bus with the notifications object; false when the bus
    // refuses either.
    bool publish(const QString& prefix);
    // Gives the name and the object up again; nothing when not published.
    void withdraw();
    ~FakeNotificationService() override { withdraw(); }

    const QString& serviceName() const { return serviceName_; }

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString& appIcon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int) {
        shown.push_back(
            {summary, body, actions, appIcon, hints.value(QStringLiteral("desktop-entry")).toString()});
        return uint(shown.size());
    }

private:
    QDBusConnection bus_ = QDBusConnection::sessionBus();
    QString serviceName_;
};

} // namespace tarn::test
