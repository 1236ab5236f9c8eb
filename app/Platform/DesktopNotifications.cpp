/*
 * Sends notifications over the session bus and passes clicks on them to one handler. post files
 * the user info under the id that the service returned; when ActionInvoked arrives with that id,
 * the receiver looks the info up and hands it on. Both directions meet in one unlocked
 * process-wide state. The signal is subscribed to by the first setActivationHandler call, so that
 * call has to come before the clicks it should hear.
 */
#include "Platform/DesktopNotifications.h"

#include <map>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>

#include "Platform/TarnBus.h"

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

struct Shown {
    std::map<uint32_t, QVariantMap> userInfo;
    std::function<void(const QVariantMap&)> handler;
    bool listening = false;
};

Shown& shown() {
    static Shown state;
    return state;
}

// Receives the service's ActionInvoked signal.
class ActionReceiver final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The empty service name matches any sender, so clicks are also heard from a service other
    // than the default one given to post.
    void listen() {
        QDBusConnection::sessionBus().connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"),
                                              this, SLOT(actionInvoked(uint, QString)));
    }

public Q_SLOTS:
    // The action key is ignored because post offers just one action. An id that post did not
    // record is dropped.
    void actionInvoked(uint id, const QString&) {
        const auto found = shown().userInfo.find(id);
        if (found == shown().userInfo.end() || !shown().handler)
            return;
        // A copy, since a handler that posts again may overwrite this entry.
        const QVariantMap userInfo = found->second;
        shown().handler(userInfo);
    }
};

} // namespace

namespace DesktopNotifications {

QString defaultService() {
    return QStringLiteral("org.freedesktop.Notifications");
}

std::expected<uint32_t, QString> post(const Content& content, const QString& service) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kInterface, QStringLiteral("Notify"));
    // Every notification opens something (a page, a window, the notification list) when clicked.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    // The icon and the desktop entry go by the application's id, the name both are installed under.
    const QString applicationId = TarnBus::serviceName();
    // 0 replaces no earlier notification and -1 leaves the expiry to the service; uint and int
    // give the arguments the D-Bus types that Notify declares.
    call << QStringLiteral("Tarn") << uint(0) << applicationId << content.title << content.body << actions
         << QVariantMap{{QStringLiteral("desktop-entry"), applicationId}} << int(-1);
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (!reply.isValid())
        return std::unexpected(reply.error().message());
    shown().userInfo[reply.value()] = content.userInfo;
    return reply.value();
}

// Later calls only swap the handler; an empty one makes clicks do nothing.
void setActivationHandler(std::function<void(const QVariantMap& userInfo)> handler) {
    shown().handler = std::move(handler);
    if (!shown().listening) {
        shown().listening = true;
        // Lives as long as the bus connection: the whole run.
        static ActionReceiver* receiver = new ActionReceiver;
        receiver->listen();
    }
}

} // namespace DesktopNotifications

#include "DesktopNotifications.moc"
