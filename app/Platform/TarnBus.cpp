/*
 * Gives the bus names and paths of this process and claims the names on the session bus.
 * registerNames asks claim first for the name with the process id, then for the shared one, and
 * reports the two results separately.
 */
#include "Platform/TarnBus.h"

#include <unistd.h>

#include <QDBusConnectionInterface>

#include "Platform/Log.h"

namespace {

bool claim(QDBusConnection& connection, const QString& name) {
    QDBusConnectionInterface* bus = connection.interface();
    if (!bus)
        return false;
    // A name that this very connection owns already counts as claimed, so a repeated registration
    // gives the same answer as the first.
    const QDBusReply<bool> owned = bus->isServiceRegistered(name);
    if (owned.isValid() && owned.value() && bus->serviceOwner(name).value() == connection.baseService())
        return true;
    // Without queueing, a name held by another instance is refused at once instead of falling to
    // this process later, unnoticed.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace

namespace TarnBus {

QString serviceName() {
    return QStringLiteral("com.oskelo.Tarn");
}

// Process 4242 gets "com.oskelo.Tarn.p4242"; the "p" is needed because no part of a bus name may
// start with a digit.
QString instanceServiceName(int64_t processId) {
    return serviceName() + QStringLiteral(".p") + QString::number(processId);
}

QString askPassObjectPath() {
    return QStringLiteral("/com/oskelo/Tarn/AskPass");
}

QString askPassInterface() {
    return QStringLiteral("com.oskelo.Tarn.AskPass");
}

Registration registerNames(QDBusConnection connection) {
    Registration registration;
    if (!connection.isConnected()) {
        TARN_LOG_WARNING("No session bus: git and ssh cannot ask Tarn for credentials");
        return registration;
    }
    registration.instanceName = claim(connection, instanceServiceName(::getpid()));
    if (!registration.instanceName)
        TARN_LOG_ERROR("Cannot own the bus name '{}'", instanceServiceName(::getpid()));
    // Failing here is normal when a second instance runs, so nothing is logged.
    registration.sharedName = claim(connection, serviceName());
    return registration;
}

} // namespace TarnBus
