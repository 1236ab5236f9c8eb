#pragma once

// A D-Bus session bus of the test's own, run by dbus-daemon while the object lives, so that a test can
// own Tarn's shared bus name without meeting the tests that run beside it. Child processes reach it
// through environment(). The bus starts no services on demand, so that nothing of the desktop (a keyring,
// a portal) answers on it unless the test starts it.

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryFile>

namespace tarn::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        if (!config_.open())
            return;
        config_.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        config_.flush();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config_.fileName(), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(10000))
            return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty())
            return;
        name_ = QStringLiteral("tarn-test-bus-%1").arg(++counter());
        connection_ = QDBusConnection::connectToBus(address_, name_);
    }
    ~PrivateSessionBus() {
        QDBusConnection::disconnectFromBus(name_);
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished();
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isConnected() const { return connection_.isConnected(); }
    QDBusConnection connection() const { return connection_; }
    QString address() const { return address_; }

    // The system environment with this bus as the session bus.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        return environment;
    }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }

    QTemporaryFile config_;
    QProcess daemon_;
    QString address_;
    QString name_;
    QDBusConnection connection_{QStringLiteral("tarn-test-bus-none")};
};

} // namespace tarn::test
