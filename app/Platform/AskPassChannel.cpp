/*
 * Takes credential requests off the bus and turns each one into a responder object that can answer
 * after the slot has returned. A call reaches askPasswdRequest, which postpones the reply, looks
 * up the sender and hands the request text with a BusResponder to the handler. Whoever holds that
 * responder last decides the outcome, by answering it or by letting it go.
 */
#include "Platform/AskPassChannel.h"

#include <atomic>
#include <optional>
#include <utility>

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "Platform/TarnBus.h"

namespace {

// Holds its own connection handle and copy of the call, so it does not depend on the channel
// object still existing when the answer comes.
class BusResponder final : public AskPassResponder {
public:
    BusResponder(QDBusConnection connection, QDBusMessage request, std::optional<int64_t> pid,
                 std::optional<uid_t> uid)
        : connection_(std::move(connection))
        , request_(std::move(request))
        , pid_(pid)
        , uid_(uid) {}
    ~BusResponder() override { refuse(); }

    std::optional<int64_t> senderProcessId() const override { return pid_; }
    std::optional<uid_t> senderUserId() const override { return uid_; }

    void reply(const QString& name, const QString& text) override {
        // The exchange lets one caller through even when threads race; after a reply, the refuse()
        // in the destructor finds true here and sends nothing.
        if (answered_.exchange(true))
            return;
        // The two values fill the slot's out parameters in their declared order, name and then
        // answer.
        connection_.send(request_.createReply(QVariantList{name, text}));
    }

    void refuse() override {
        if (answered_.exchange(true))
            return;
        connection_.send(request_.createErrorReply(QStringLiteral("com.oskelo.Tarn.Error.NoAnswer"),
                                                   QStringLiteral("The request was not answered")));
    }

private:
    QDBusConnection connection_;
    QDBusMessage request_;
    std::optional<int64_t> pid_;
    std::optional<uid_t> uid_;
    std::atomic<bool> answered_{false};
};

} // namespace

std::unique_ptr<AskPassChannel> AskPassChannel::serve(QDBusConnection connection, Handler handler) {
    if (!connection.isConnected())
        return nullptr;
    std::unique_ptr<AskPassChannel> channel(new AskPassChannel(connection, std::move(handler)));
    if (!connection.registerObject(TarnBus::askPassObjectPath(), channel.get(),
                                   QDBusConnection::ExportAllSlots))
        return nullptr;
    return channel;
}

AskPassChannel::AskPassChannel(QDBusConnection connection, Handler handler)
    : connection_(std::move(connection))
    , handler_(std::move(handler)) {}

AskPassChannel::~AskPassChannel() {
    connection_.unregisterObject(TarnBus::askPassObjectPath());
}

void AskPassChannel::askPasswdRequest(const QString& request, QString& name, QString& answer) {
    (void)name;
    (void)answer;
    // Without this QtDBus would send name and answer, still empty, as soon as the slot returns.
    setDelayedReply(true);
    // message() is valid only during the slot call, hence the copy.
    const QDBusMessage call = message();
    std::optional<int64_t> pid;
    std::optional<uid_t> uid;
    if (QDBusConnectionInterface* bus = connection().interface()) {
        if (const QDBusReply<uint> reply = bus->servicePid(call.service()); reply.isValid())
            pid = reply.value();
        if (const QDBusReply<uint> reply = bus->serviceUid(call.service()); reply.isValid())
            uid = reply.value();
    }
    auto responder = std::make_shared<BusResponder>(connection(), call, pid, uid);
    // Without a handler the responder is released unanswered, which refuses the request.
    if (handler_)
        handler_(request, std::move(responder));
}
