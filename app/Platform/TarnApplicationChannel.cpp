/*
 * Lets another process hand requests and arguments to the running application over D-Bus. serve()
 * registers an object whose slots receive them, and forwardArguments() is the calling side for
 * arguments. Each of the two slots first checks that the caller runs as the same user, then passes
 * the content to a handler that was given to serve(). The object leaves the bus when the channel
 * is destroyed.
 */
#include "Platform/TarnApplicationChannel.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "Platform/Log.h"
#include "Platform/TarnBus.h"

QString TarnApplicationChannel::objectPath() {
    return QStringLiteral("/com/oskelo/Tarn/Application");
}

QString TarnApplicationChannel::interfaceName() {
    return QStringLiteral("com.oskelo.Tarn.Application");
}

std::unique_ptr<TarnApplicationChannel> TarnApplicationChannel::serve(QDBusConnection connection,
                                                                      RequestHandler onRequest,
                                                                      ArgumentsHandler onArguments) {
    if (!connection.isConnected())
        return nullptr;
    std::unique_ptr<TarnApplicationChannel> channel(
        new TarnApplicationChannel(connection, std::move(onRequest), std::move(onArguments)));
    if (!connection.registerObject(objectPath(), channel.get(), QDBusConnection::ExportAllSlots))
        return nullptr;
    return channel;
}

TarnApplicationChannel::TarnApplicationChannel(QDBusConnection connection, RequestHandler onRequest,
                                               ArgumentsHandler onArguments)
    : connection_(std::move(connection))
    , onRequest_(std::move(onRequest))
    , onArguments_(std::move(onArguments)) {}

TarnApplicationChannel::~TarnApplicationChannel() {
    connection_.unregisterObject(objectPath());
}

bool TarnApplicationChannel::forwardArguments(QDBusConnection connection, const QStringList& arguments) {
    if (!connection.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(TarnBus::serviceName(), objectPath(), interfaceName(),
                                                       QStringLiteral("openArguments"));
    call << arguments;
    // The wait ends after 10 seconds. openArguments is answered when its handler returns, so that
    // handler has to be quick; a timeout counts as an error here and gives false.
    const QDBusMessage reply = connection.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        TARN_LOG_WARNING("The running Tarn did not take the arguments: {}", reply.errorMessage());
        return false;
    }
    return true;
}

bool TarnApplicationChannel::callerIsThisUser() {
    QDBusConnectionInterface* bus = connection().interface();
    const QDBusReply<uint> uid = bus ? bus->serviceUid(message().service()) : QDBusReply<uint>();
    // Refuses as well when the bus can't tell the user id: uid is then invalid, and the call ends
    // in AccessDenied like one from another user.
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Tarn answers its own user only"));
    return false;
}

QString TarnApplicationChannel::tarnApi_Request(const QString& request) {
    if (!callerIsThisUser())
        return {};
    // The answer comes from the callback, so the empty string returned below is not sent.
    setDelayedReply(true);
    // Copied now, because the callback may run after this slot has returned, when message() and
    // connection() no longer describe this call.
    const QDBusMessage call = message();
    QDBusConnection connection = this->connection();
    onRequest_(request, [connection, call](const std::optional<QString>& error) mutable {
        if (error)
            connection.send(
                call.createErrorReply(QStringLiteral("com.oskelo.Tarn.Error.RequestFailed"), *error));
        else
            connection.send(call.createReply(QStringLiteral("handled")));
    });
    return {};
}

void TarnApplicationChannel::openArguments(const QStringList& arguments) {
    if (!callerIsThisUser())
        return;
    onArguments_(arguments);
}
