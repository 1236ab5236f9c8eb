// Fetching avatars from the two outside services, here a fake server on 127.0.0.1 for both.

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controls/GitAvatarImageView.h"
#include "FakeHttpServer.h"
#include "Platform/Settings.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "PngBytes.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Utils/MD5Digest.h"

namespace {

using tarn::test::pngBytes;

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// Points both avatar services at one fake server, under /gh and /grav, so the path of a request
// tells which service was asked. The defaults live in a temporary folder, apart from the user's
// own.
class AvatarRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        byKey(defaults_).set(Settings::hostingGitHubAvatarUrl.key, server_.url("/gh").toString());
        byKey(defaults_).set(Settings::hostingGravatarUrl.key, server_.url("/grav").toString());
    }
    // Keeps the query as it was sent, still percent-encoded, so tests can check the encoding too.
    // An index past the last request throws.
    QString requested(size_t index) const {
        const HttpRequest& request = server_.requests().at(index);
        return request.path + (request.rawQuery.isEmpty() ? QString() : "?" + request.rawQuery);
    }

    // Must come before defaults_, which takes its file path from it at construction.
    QTemporaryDir folder_;
    UserDefaults defaults_{folder_.filePath("defaults.json")};
    FakeHttpServer server_;
};

TEST_F(AvatarRemoteTest, TheAddressesOfBothServices) {
    AvatarManager manager(&defaults_);
    const QString domain = HostingEndpoints::gitHubNoReplyDomain();
    // For a no-reply address the login is enough: "12345+dev" loses the number and the plus, and
    // the picture is asked for under /gh/dev.
    const auto noReply = manager.remoteAddresses("12345+dev@" + domain);
    ASSERT_TRUE(noReply.has_value());
    EXPECT_EQ(noReply->gitHub, server_.url("/gh/dev"));
    // In capitals the address is not taken for a no-reply one and goes the ordinary way, by email,
    // in lower case.
    EXPECT_EQ(manager.remoteAddresses(("12345+dev@" + domain).toUpper())->gitHub.toString(),
              server_.url("/gh/u/e").toString() +
                  "?email=" + QUrl::toPercentEncoding(("12345+dev@" + domain).toLower()) + "&s=64");
    const auto plain = manager.remoteAddresses("Ada+x@Example.com");
    // The plus has to be sent as %2B, since a bare one in a query is commonly read as a space.
    EXPECT_EQ(plain->gitHub.toString(),
              server_.url("/gh/u/e").toString() + "?email=ada%2Bx%40example.com&s=64");
    // Gravatar is keyed by the MD5 of the address in lower case; d=404 asks for an error in place
    // of a stock picture, so that a missing avatar can be told apart.
    EXPECT_EQ(plain->gravatar.toString(), server_.url("/grav/avatar/").toString() +
                                              MD5Digest(QString("ada+x@example.com")).rawValue() + "?d=404");
}

TEST_F(AvatarRemoteTest, GitHubFirstThenGravatarAndTheDefaultPictureCountsAsNone) {
    QByteArray defaultPicture(1564, 'x');
    // The length is given because the bytes contain zeros, at which the constructor would
    // otherwise stop. Ten bytes replace ten, so the size stays 1564.
    defaultPicture.replace(30, 10, QByteArray("\x2E\xC6\x62\x00\x00\x05\xE3\x49\x44\x41", 10));
    ASSERT_TRUE(AvatarManager::isDefaultGitHubAvatar(defaultPicture));
    server_.respond([&](const HttpRequest& request) {
        if (request.path.startsWith("/gh"))
            return HttpResponse{200, {{"Content-Type", "image/png"}}, defaultPicture};
        return HttpResponse{200, {{"Content-Type", "image/png"}}, pngBytes(Qt::red, 64)};
    });
    AvatarManager manager(&defaults_);
    const UserIdentity ada("Ada", "ada@example.com");
    // The first call cannot wait for the network: it returns the placeholder and starts the fetch.
    const QImage placeholder = manager.avatar(ada);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return manager.cachedCount() == 1u; }));
    // GitHub answered with status 200, yet a second request follows, because its default picture
    // counts as no answer.
    ASSERT_EQ(server_.requests().size(), 2u);
    EXPECT_TRUE(requested(0).startsWith("/gh/u/e?email=ada%40example.com&s=64"));
    EXPECT_EQ(requested(1), "/grav/avatar/" + MD5Digest(QString("ada@example.com")).rawValue() + "?d=404");
    const QImage fetched = manager.avatar(ada);
    EXPECT_NE(fetched, placeholder);
    EXPECT_EQ(fetched.size(), QSize(AvatarManager::avatarSide, AvatarManager::avatarSide));
    // A point inside the picture, away from the corner checked next.
    EXPECT_EQ(QColor(fetched.pixel(47, 47)), QColor(Qt::red));
    // The rounded corner stays clear.
    EXPECT_EQ(qAlpha(fetched.pixel(0, 0)), 0);
}

// The cache knows a picture by its address alone, so an identity preview whose name was edited forces a new
// placeholder: drawn at once (also while a fetch for the address runs, which then keeps it when both
// services fail), and fetched again once the old one is cached.
TEST_F(AvatarRemoteTest, ForceDrawsTheEditedNameAndFetchesAgain) {
    // Both services fail, so the placeholder is what ends up in the cache.
    server_.respond([](const HttpRequest&) { return HttpResponse{404, {}, {}}; });
    AvatarManager manager(&defaults_);
    const UserIdentity before("Ada Lovelace", "ada@example.com");
    const UserIdentity after("Grace Hopper", "ada@example.com");
    const QImage beforeImage = AvatarManager::makePlaceholderAvatar(before);
    const QImage afterImage = AvatarManager::makePlaceholderAvatar(after);
    // If the two names gave the same picture, the comparisons below would prove nothing.
    ASSERT_NE(beforeImage, afterImage);
    EXPECT_EQ(manager.avatar(before), beforeImage);
    EXPECT_EQ(manager.avatar(after, true), afterImage);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return manager.cachedCount() == 1u; }));
    // One request for each service: the forced call came while the first fetch was running and
    // started no second one.
    EXPECT_EQ(server_.requests().size(), 2u);
    // Asked for the old name, the cache gives the picture of the new one, as both share the
    // address.
    EXPECT_EQ(manager.avatar(before), afterImage);

    EXPECT_EQ(manager.avatar(before, true), beforeImage);
    // Now nothing is running, so force does fetch again: two more requests make 4, and the
    // placeholder drawn last is kept.
    EXPECT_TRUE(tarn::test::waitUntil(
        [&] { return server_.requests().size() == 4u && manager.avatar(after) == beforeImage; }));
}

// Qt's warnings while a test runs.
QStringList* qtWarnings = nullptr;
// A message handler is a plain function and cannot capture, hence the global pointer; while it is
// null, messages are dropped.
void collectQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (qtWarnings && type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings->push_back(message);
}

// A fetch that never got its answer (a server that holds the connection) and is aborted, as a timed-out
// transfer or the end of the application's network session aborts it: the aborted reply has no body, and
// nothing reads it, so that no warning of Qt's network layer reaches the log.
TEST_F(AvatarRemoteTest, AnAbortedFetchIsNotReadAndLogsNoWarning) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        // The server stays the owner of these sockets; the list only shows that a connection came
        // in.
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.push_back(socket);
    });
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    byKey(defaults_).set(Settings::hostingGitHubAvatarUrl.key, address + "/gh");
    byKey(defaults_).set(Settings::hostingGravatarUrl.key, address + "/grav");
    AvatarManager manager(&defaults_);
    const UserIdentity ada("Ada", "ada@example.com");
    QStringList warnings;
    qtWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectQtWarnings);
    const QImage placeholder = manager.avatar(ada);
    // Kept in a variable and asserted later: returning here would leave the handler installed and
    // the pointer aimed at a list that is gone.
    const bool asked = tarn::test::waitUntil([&] { return !held.empty(); });
    endUrlSession();
    // Lets the aborted replies report their end while warnings are still being collected.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    qtWarnings = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_EQ(manager.avatar(ada), placeholder);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(AvatarRemoteTest, OneAddressInTwoViewsCostsOneRequest) {
    server_.respond([](const HttpRequest&) { return HttpResponse{200, {}, pngBytes(Qt::blue, 64)}; });
    // The shared manager reads the standard defaults: point them at the fake server for this test.
    byKey(UserDefaults::standard())
        .registerDefaults({{Settings::hostingGitHubAvatarUrl.key, server_.url("/gh").toString()},
                           {Settings::hostingGravatarUrl.key, server_.url("/grav").toString()},
                           {QStringLiteral("disableExternalAvatarService"), false}});
    // The shared manager may outlive this test, so the address carries the process id to avoid
    // meeting a picture cached under a fixed one.
    const UserIdentity person(
        "Two Views", QStringLiteral("two-views-%1@example.com").arg(QCoreApplication::applicationPid()));
    GitAvatarImageView first;
    GitAvatarImageView second;
    first.setUser(person);
    // No events run between the two calls, so the second view asks while the first fetch is still
    // open.
    second.setUser(person);
    const QImage placeholder = AvatarManager::makePlaceholderAvatar(person);
    EXPECT_EQ(first.image().pixmap(AvatarManager::avatarSide).toImage(), placeholder);
    const auto shows = [&](const GitAvatarImageView& view) {
        const QImage image = view.image().pixmap(AvatarManager::avatarSide).toImage();
        return !image.isNull() && QColor(image.pixel(47, 47)) == QColor(Qt::blue);
    };
    EXPECT_TRUE(tarn::test::waitUntil([&] { return shows(first) && shows(second); }));
    // GitHub delivered a real picture, so Gravatar is not asked, and both views are served by the
    // one answer.
    EXPECT_EQ(server_.requests().size(), 1u);
    // The standard defaults outlast the fake server, so the service is switched off and its
    // addresses are replaced before the test ends.
    byKey(UserDefaults::standard())
        .registerDefaults({{Settings::hostingGitHubAvatarUrl.key, "http://127.0.0.1:9"},
                           {Settings::hostingGravatarUrl.key, "http://127.0.0.1:9"},
                           {QStringLiteral("disableExternalAvatarService"), true}});
}

} // namespace
