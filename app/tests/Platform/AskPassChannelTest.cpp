#include <unistd.h>

#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Platform/AskPassChannel.h"
#include "Platform/AskPassResponder.h"
#include "Platform/TarnBus.h"

namespace {

using tarn::test::waitUntil;

// The channel is served on a connection of its own, so that its object path is free whatever else the
// test program serves, and asked from the ordinary session connection, as another program would.
class AskPassChannelTest : public ::testing::Test {
protected:
    void TearDown() override {
        channel_.reset();
        QDBusConnection::disconnectFromBus(kConnectionName);
    }

    bool serve(AskPassChannel::Handler handler) {
        connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
        channel_ = AskPassChannel::serve(connection_, std::move(handler));
        return channel_ != nullptr;
    }

    QDBusPendingCall ask(const QString& request) const {
        QDBusMessage call =
            QDBusMessage::createMethodCall(connection_.baseService(), TarnBus::askPassObjectPath(),
                                           TarnBus::askPassInterface(), QStringLiteral("askPasswdRequest"));
        call << request;
        return QDBusConnection::sessionBus().asyncCall(call);
    }

    static inline const QString kConnectionName = QStringLiteral("askpass-channel-test");
    QDBusConnection connection_{QString()};
    std::unique_ptr<AskPassChannel> channel_;
};

TEST_F(AskPassChannelTest, RequestsGoToTheHandlerAndOnlyTheFirstAnswerBack) {
    std::optional<QString> received;
    std::optional<int64_t> senderProcessId;
    ASSERT_TRUE(serve([&](const QString& request, std::shared_ptr<AskPassResponder> responder) {
        received = request;
        senderProcessId = responder->senderProcessId();
        responder->reply(QStringLiteral("askPasswdResponse_Password"), QStringLiteral("secret"));
        responder->reply(QStringLiteral("askPasswdResponse_Cancel"), QString());
    }));

    QDBusPendingCall pending = ask(QStringLiteral("{\"arguments\":[\"Password: \"]}"));
    ASSERT_TRUE(waitUntil([&] { return pending.isFinished(); }));
    ASSERT_FALSE(pending.isError()) << pending.error().message().toStdString();
    const QList<QVariant> answer = pending.reply().arguments();
    ASSERT_EQ(answer.size(), 2);
    EXPECT_EQ(answer[0].toString(), QStringLiteral("askPasswdResponse_Password"));
    EXPECT_EQ(answer[1].toString(), QStringLiteral("secret"));
    EXPECT_EQ(received, QStringLiteral("{\"arguments\":[\"Password: \"]}"));
    EXPECT_EQ(senderProcessId, static_cast<int64_t>(::getpid()));
}

// The application gives the channel its credential command; a channel without one answers nothing, and
// the asking program learns so at once instead of waiting for its time-out.
TEST_F(AskPassChannelTest, WithoutAHandlerEveryRequestIsRefused) {
    ASSERT_TRUE(serve({}));

    QDBusPendingCall pending = ask(QStringLiteral("{}"));
    ASSERT_TRUE(waitUntil([&] { return pending.isFinished(); }));
    EXPECT_TRUE(pending.isError());
    EXPECT_EQ(pending.reply().errorName(), QStringLiteral("com.oskelo.Tarn.Error.NoAnswer"));
}

} // namespace
