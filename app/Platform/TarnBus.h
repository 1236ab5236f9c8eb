#pragma once

// Tarn on the session bus. A running Tarn owns "com.oskelo.Tarn.p" followed by its process id, and also
// "com.oskelo.Tarn" while no other instance holds it. The companion programs call methods of the instance
// they belong to (tarn_askpasswd the one named by TarnProcessId); answers are the calls' replies, which
// the bus delivers to the caller alone, never broadcast signals.

#include <cstdint>

#include <QDBusConnection>
#include <QString>

namespace TarnBus {

QString serviceName();
QString instanceServiceName(int64_t processId);
// The object of the credential channel and its interface.
QString askPassObjectPath();
QString askPassInterface();

struct Registration {
    bool instanceName = false;
    bool sharedName = false;
};

// Claims this instance's name and, when it is free, the shared one. Safe to call again.
Registration registerNames(QDBusConnection connection);

} // namespace TarnBus
