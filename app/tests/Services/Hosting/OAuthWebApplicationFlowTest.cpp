// The browser sign-in against a fake token server on 127.0.0.1: the state and the authorization page,
// which callbacks count (only the flow's own address and path, the right state, once), what reaches the
// token server, and the Bitbucket token's renewal margin on an injected clock.

#include <memory>
#include <set>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "FakeHttpServer.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Hosting/OAuthWebApplicationFlowController.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpResponse;
using Flow = OAuthWebApplicationFlowController;

// Points the services' web addresses at server while it lives.
class PointedEndpoints {
public:
    explicit PointedEndpoints(const QUrl& server) {
        // Both keys get the same address, so one of these serves a GitHub test and a Bitbucket
        // test alike.
        byKey(UserDefaults::standard())
            .registerDefaults({{Settings::hostingGitHubWebUrl.key, server.toString()},
                               {Settings::hostingBitbucketWebUrl.key, server.toString()}});
    }
    ~PointedEndpoints() {
        // The earlier values are not put back. Both services go to loopback port 9 instead, so a
        // later test without its own server still stays on this machine. Tests declare this object
        // after their FakeHttpServer, so it is destroyed first and the addresses stop naming the
        // server before the server goes.
        byKey(UserDefaults::standard())
            .registerDefaults({{Settings::hostingGitHubWebUrl.key, QStringLiteral("http://127.0.0.1:9")},
                               {Settings::hostingBitbucketWebUrl.key, QStringLiteral("http://127.0.0.1:9")}});
    }
};

// What the browser does with a callback address: the status of the answer, 0 when nothing answered.
int visit(const QUrl& url) {
    QNetworkAccessManager browser;
    // A proxy configured on the machine must not come between the test and the loopback listener.
    browser.setProxy(QNetworkProxy::NoProxy);
    // The reply is a child of the manager, so it has to be declared after it: it is then deleted
    // first and the manager does not delete it again.
    std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(url)));
    // Waiting this way keeps the thread's event loop turning, so objects living in this thread can
    // answer the request. A timeout gives -1, which keeps a hung request apart from the 0 of a
    // refused connection.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return -1;
    // Without an HTTP answer the attribute is an invalid QVariant, and toInt() turns that into 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The flow's own redirect address with its query replaced. The tests call it after start(), and
// one also calls it once listening has ended, to show that nobody answers there any more.
QUrl callback(const Flow& flow, const QString& query) {
    QUrl url = flow.redirectUrl();
    url.setQuery(query);
    return url;
}

} // namespace

// Neither flow is started here: the state has to be ready as soon as the flow is constructed.
TEST(OAuthWebApplicationFlowTest, TheStateIsTwentyCharactersOfTheAlphabetAndNewEachTime) {
    Flow first(RemoteType::gitHub, std::nullopt);
    Flow second(RemoteType::gitHub, std::nullopt);
    EXPECT_EQ(first.oAuthState().size(), Flow::stateLength);
    for (const QChar character : first.oAuthState())
        EXPECT_TRUE(Flow::stateAlphabet().contains(character)) << int(character.unicode());
    EXPECT_NE(first.oAuthState(), second.oAuthState());
}

TEST(OAuthWebApplicationFlowTest, AuthorizationPagesCarryTheLoopbackRedirectAndTheState) {
    Flow gitHub(RemoteType::gitHub, QStringLiteral("ada"));
    ASSERT_TRUE(gitHub.start());
    const QUrl redirect = gitHub.redirectUrl();
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_EQ(redirect.path(), "/oauth/github/callback");
    const QUrl page = gitHub.authorizeUrl();
    EXPECT_EQ(page.path(), "/login/oauth/authorize");
    QStringList keys;
    for (const auto& [key, value] : QUrlQuery(page).queryItems(QUrl::FullyDecoded))
        keys << key;
    // The comparison is exact and ordered, so an added, dropped or moved parameter fails it. The
    // login entry is there because this flow was given "ada"; the anonymous flow below must leave
    // it out.
    EXPECT_EQ(keys, (QStringList{"client_id", "scope", "redirect_uri", "state", "allow_signup", "login"}));
    // The address holds colons and slashes that may be percent-encoded inside a query, so it is
    // fully decoded before it is compared.
    EXPECT_EQ(QUrlQuery(page).queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
    EXPECT_EQ(QUrlQuery(page).queryItemValue("state"), gitHub.oAuthState());

    Flow anonymous(RemoteType::gitHub, std::nullopt);
    ASSERT_TRUE(anonymous.start());
    EXPECT_FALSE(QUrlQuery(anonymous.authorizeUrl()).hasQueryItem("login"));

    Flow bitbucket(RemoteType::bitbucket, std::nullopt);
    ASSERT_TRUE(bitbucket.start());
    const QUrlQuery query(bitbucket.authorizeUrl());
    EXPECT_EQ(bitbucket.authorizeUrl().path(), "/site/oauth2/authorize");
    EXPECT_EQ(query.queryItemValue("response_type"), "code");
    EXPECT_EQ(query.queryItemValue("state"), bitbucket.oAuthState());
    EXPECT_EQ(bitbucket.redirectUrl().path(), "/oauth/bitbucket/callback");

    // The other service's path, another host or another port is not a callback of the flow.
    QUrl otherPath = gitHub.redirectUrl();
    otherPath.setPath("/oauth/bitbucket/callback");
    QUrl otherHost = gitHub.redirectUrl();
    // This name usually reaches the same machine, yet it must not match: the host counts as
    // written, not as resolved.
    otherHost.setHost("localhost");
    QUrl otherPort = gitHub.redirectUrl();
    otherPort.setPort(gitHub.redirectUrl().port() + 1);
    EXPECT_TRUE(gitHub.callbackUrlMatch(gitHub.redirectUrl()));
    EXPECT_FALSE(gitHub.callbackUrlMatch(otherPath));
    EXPECT_FALSE(gitHub.callbackUrlMatch(otherHost));
    EXPECT_FALSE(gitHub.callbackUrlMatch(otherPort));
}

TEST(OAuthWebApplicationFlowTest, OnlyTheRightStateSendsOneTokenRequest) {
    FakeHttpServer tokens;
    // Every request would be granted a token, so a refused callback below is refused by the flow
    // itself and not by the server.
    tokens.respond([](const tarn::test::HttpRequest&) {
        return HttpResponse::json(R"({"access_token":"gho_new","token_type":"bearer"})");
    });
    const PointedEndpoints pointed(tokens.url());
    Flow flow(RemoteType::gitHub, std::nullopt);
    // A count, not a flag, so that a second report would show.
    int outcomes = 0;
    flow.onFinished = [&](const Flow::Result&) { ++outcomes; };
    ASSERT_TRUE(flow.start());

    // A wrong state, no state, no code, another path: each gets an error page and sends nothing.
    for (const QString& query : {QStringLiteral("code=c1&state=wrongwrongwrongwrong1"),
                                 QStringLiteral("code=c1"), QStringLiteral("state=") + flow.oAuthState()}) {
        EXPECT_EQ(visit(callback(flow, query)), 400) << query.toStdString();
    }
    // Code and state are both right here, which leaves the path as the only ground for the 400.
    QUrl elsewhere = callback(flow, QStringLiteral("code=c1&state=") + flow.oAuthState());
    elsewhere.setPath("/oauth/bitbucket/callback");
    EXPECT_EQ(visit(elsewhere), 400);
    // An absence cannot be waited for, so a stray token request gets 50 ms to arrive before the
    // list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(tokens.requests().empty());
    // Refused callbacks do not use the flow up; the same flow must still accept the right one.
    EXPECT_TRUE(flow.isListening());

    // The right state: exactly one exchange, and the flow stops listening.
    EXPECT_EQ(visit(callback(flow, QStringLiteral("code=c2&state=") + flow.oAuthState())), 200);
    // The browser may have its answer before onFinished has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes == 1; }, 10000));
    EXPECT_FALSE(flow.isListening());
    EXPECT_EQ(visit(callback(flow, QStringLiteral("code=c3&state=") + flow.oAuthState())), 0);
    QTest::qWait(50);
    // The late callback carried c3, so one request holding c2 shows that it was the first valid
    // callback that got exchanged.
    ASSERT_EQ(tokens.requests().size(), 1u);
    EXPECT_EQ(tokens.requests()[0].method, "POST");
    EXPECT_EQ(tokens.requests()[0].path, "/login/oauth/access_token");
    const QUrlQuery sent(QString::fromUtf8(tokens.requests()[0].body));
    EXPECT_EQ(sent.queryItemValue("code"), "c2");
    EXPECT_EQ(sent.queryItemValue("state"), flow.oAuthState());
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(flow.result().kind, Flow::Result::Kind::success);
    ASSERT_TRUE(flow.result().token);
    EXPECT_EQ(flow.result().token->token, "gho_new");
}

TEST(OAuthWebApplicationFlowTest, BitbucketExchangesWithTheLoopbackRedirectAndReportsFailures) {
    FakeHttpServer tokens;
    // The callback itself is valid and only the exchange fails. That is why the browser gets 500
    // below, where a refused callback gets 400.
    tokens.respond(
        [](const tarn::test::HttpRequest&) { return HttpResponse::json(R"({"error":"x"})", 400); });
    const PointedEndpoints pointed(tokens.url());
    Flow flow(RemoteType::bitbucket, std::nullopt);
    bool finished = false;
    flow.onFinished = [&](const Flow::Result&) { finished = true; };
    ASSERT_TRUE(flow.start());
    // The browser hears of the failure, not of a sign-in.
    EXPECT_EQ(visit(callback(flow, QStringLiteral("code=b1&state=") + flow.oAuthState())), 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    ASSERT_EQ(tokens.requests().size(), 1u);
    EXPECT_EQ(tokens.requests()[0].path, "/site/oauth2/access_token");
    const QUrlQuery sent(QString::fromUtf8(tokens.requests()[0].body));
    // OAuth expects the token request to repeat the redirect address given to the authorization
    // page.
    EXPECT_EQ(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded), flow.redirectUrl().toString());
    EXPECT_EQ(flow.result().kind, Flow::Result::Kind::error);
    EXPECT_TRUE(flow.result().error);
}

TEST(OAuthWebApplicationFlowTest, ACanceledFlowTakesNoCallbackAndReportsNothing) {
    // The third argument stands in for the token exchange, so no server is needed. The token
    // returned only satisfies the signature; reaching this function at all fails the test.
    Flow flow(RemoteType::gitHub, std::nullopt, [](const QString&, const QString&, const QUrl&) {
        ADD_FAILURE() << "no exchange after cancel";
        return RestResult<OAuthToken>(OAuthToken{"t", std::nullopt, std::nullopt});
    });
    bool finished = false;
    flow.onFinished = [&](const Flow::Result&) { finished = true; };
    ASSERT_TRUE(flow.start());
    // Built before cancel(), while the flow is still listening, so the visit goes to the port that
    // was really open.
    const QUrl url = callback(flow, QStringLiteral("code=c&state=") + flow.oAuthState());
    flow.cancel();
    EXPECT_EQ(visit(url), 0);
    // The visit has run the event loop by now, so a queued report would have had its chance.
    // Cancellation shows only in result().
    EXPECT_FALSE(finished);
    EXPECT_EQ(flow.result().kind, Flow::Result::Kind::cancel);
}

// A token exchange still running when its flow goes (the sheet closed, or quit) runs on the application's
// pool, which the application drains before it ends, and its outcome reaches nobody.
TEST(OAuthWebApplicationFlowTest, AnExchangeOutlivingItsFlowReportsNothingAndEndsWithTheApplication) {
    FakeHttpServer tokens;
    auto flow = std::make_unique<Flow>(RemoteType::gitHub, std::nullopt);
    bool finished = false;
    flow->onFinished = [&](const Flow::Result&) { finished = true; };
    bool exchangeWasRunning = false;
    tokens.respond([&](const tarn::test::HttpRequest&) {
        // Read before the flow is destroyed: the exchange is waiting for this very answer, so it
        // should be occupying a pool thread.
        exchangeWasRunning = QThreadPool::globalInstance()->activeThreadCount() > 0;
        // Destroys the flow in the middle of its exchange, before the token is sent back.
        flow.reset();
        return HttpResponse::json(R"({"access_token":"gho_late","token_type":"bearer"})");
    });
    const PointedEndpoints pointed(tokens.url());
    ASSERT_TRUE(flow->start());
    // The browser waits for the exchange; the flow gone meanwhile tells it the sign-in was canceled.
    EXPECT_EQ(visit(callback(*flow, QStringLiteral("code=c&state=") + flow->oAuthState())), 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flow; }, 10000));
    EXPECT_TRUE(exchangeWasRunning);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000));
    // Delivers whatever the worker may have posted to this thread. Without it, finished could be
    // false merely because a report was still queued.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
}

// The margin is 30 minutes, or 1800 seconds, and the rows sit one second to either side: 1799 left
// renews the token, 1801 keeps it.
TEST(OAuthWebApplicationFlowTest, BitbucketTokensAreRenewedWithinHalfAnHourOnTheInjectedClock) {
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Row {
        int secondsLeft;
        bool renewed;
    };
    for (const Row& row : {Row{1799, true}, Row{1801, false}}) {
        int calls = 0;
        BitbucketOAuthAuthentication credential(
            std::nullopt, std::nullopt, OAuthToken{"old", QString("refresh"), now.addSecs(row.secondsLeft)},
            [&](const QString&) -> RestResult<OAuthToken> {
                ++calls;
                // Two hours of life puts the new token well outside the margin, so it is not due
                // for renewal itself.
                return OAuthToken{"new", QString("refresh-2"), now.addSecs(7200)};
            },
            [now] { return now; });
        // The new token has to come back from the same call that found the old one expiring.
        EXPECT_EQ(credential.token(), row.renewed ? "new" : "old") << row.secondsLeft;
        // Shows that a token outside the margin is returned without the renewal function being
        // called.
        EXPECT_EQ(calls, row.renewed ? 1 : 0) << row.secondsLeft;
    }
}
