/*
 * Publishes and withdraws the fake on the session bus, with a non-empty serviceName_ as the sign
 * that the name is held.
 */
#include "FakeNotificationService.h"

#include <QCoreApplication>

namespace tarn::test {

namespace {
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
}

bool FakeNotificationService::publish(const QString& prefix) {
    withdraw();
    if (!bus_.isConnected())
        return false;
    serviceName_ = prefix + QStringLiteral(".p%1").arg(QCoreApplication::applicationPid());
    if (!bus_.registerService(serviceName_)) {
        // Cleared so that withdraw, which goes by this name, doesn't give up one that wasn't taken
        // here.
        serviceName_.clear();
        return false;
    }
    if (!bus_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)) {
        withdraw();
        return false;
    }
    return true;
}

void FakeNotificationService::withdraw() {
    if (serviceName_.isEmpty())
        return;
    bus_.unregisterObject(objectPath);
    bus_.unregisterService(serviceName_);
    serviceName_.clear();
}

} // namespace tarn::test
