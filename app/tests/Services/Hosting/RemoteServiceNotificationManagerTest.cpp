// Polling the accounts' notifications against a fake service on 127.0.0.1, with the desktop notification
// sent over the session bus to a fake notification service of this test.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <set>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FakeHttpServer.h"
#include "FakeNotificationService.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/NotificationCenter.h"
#include "Services/Hosting/AccountsFile.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// Builds one item in the shape of GitHub's notifications answer. The placeholders are filled by
// number, not by position: the first call replaces %1 and %2 together, the next takes the lowest
// one left, %3, and the last %4 and %5. The id is used twice, so id "1" also gives the title
// "Title 1", which the tests look for in the message body.
QByteArray notificationJson(const QString& id, const QString& repository, int number, const QString& updated,
                            bool unread) {
    static const char* const format =
        "{\"id\":\"%1\",\"unread\":%5,\"updated_at\":\"%4\",\"subject\":{\"title\":\"Title %1\","
        "\"type\":\"PullRequest\",\"url\":\"https://api.github.com/repos/%2/pulls/%3\"},"
        "\"repository\":{\"full_name\":\"%2\",\"owner\":{\"avatar_url\":\"https://h/a\"}}}";
    return QString::fromLatin1(format)
        .arg(id, repository)
        .arg(number)
        .arg(updated, unread ? "true" : "false")
        .toUtf8();
}

// Joins the fake web server and the fake notification service to a real manager. The server's
// answers are looked up in pages_ at the moment of each request, so a test can change a page
// between two polls without setting a new responder.
class RemoteServiceNotificationManagerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its fake
    // notification service.
    void SetUp() override {
        ASSERT_TRUE(service_.publish(QStringLiteral("com.oskelo.TarnTest.Notifications")));
        server_.respond(
            [this](const HttpRequest& request) { return HttpResponse::json(pages_[request.path]); });
    }
    void TearDown() override { service_.withdraw(); }

    // All accounts share one server and are told apart by the path prefix: account("/one", true)
    // asks for /one/api/v3/notifications. A GitHub Enterprise account gets its connection and
    // client built here, both on the same URL; another type goes through
    // AccountsFile::makeAccount.
    std::shared_ptr<Account> account(const QString& path, bool enabled,
                                     RemoteType type = RemoteType::gitHubEnterprise) {
        const QUrl url = server_.url(path);
        auto connection = std::make_shared<RestServiceConnection>(
            url, std::make_shared<PrivateAccessTokenAuthentication>(url, "dev", QString("t")));
        Account::Fields fields{type,    RestServiceAuthenticationType::accessToken,
                               url,     std::nullopt,
                               "dev",   std::nullopt,
                               enabled, std::nullopt};
        std::shared_ptr<GitRestService> client;
        if (type == RemoteType::gitHubEnterprise)
            client = std::make_shared<GitHubService>(connection, true);
        else
            return AccountsFile::makeAccount(fields);
        return std::make_shared<Account>(fields, connection, client);
    }

    // Posts to the bus name of the fake service, so that the message lands in service_.shown. The
    // lambda holds the fixture's pointer, so a manager that has it must not be used after the
    // fixture is gone.
    RemoteServiceNotificationManager::Poster poster() {
        return [this](const DesktopNotifications::Content& content) {
            return DesktopNotifications::post(content, service_.serviceName());
        };
    }

    // Runs one poll to its end. The observer is added before refresh(), so the change cannot be
    // missed, and the wait also asks for isUpdating() to be false, because a refresh made during a
    // poll would only be queued. The token is declared after the counter and so is destroyed
    // before it. A failed assertion here leaves this helper only, not the calling test.
    void pollAndWait(RemoteServiceNotificationManager& manager) {
        int changes = 0;
        ObserverToken token = NotificationCenter::defaultCenter().addObserver(
            RemoteServiceNotificationManager::notificationsChangedNotification(),
            [&](const Notification&) { ++changes; });
        manager.refresh();
        ASSERT_TRUE(tarn::test::waitUntil([&] { return changes == 1 && !manager.isUpdating(); }));
    }

    tarn::test::FakeNotificationService service_;
    FakeHttpServer server_;
    // The answer body by request path, without the query. A path with no entry gets an empty body,
    // since operator[] inserts one.
    std::map<QString, QByteArray> pages_;
};

// Three polls of the same two accounts, each building on the state the last one left: a silent
// first poll, one that announces a single item by name, and one that sums up three items in one
// message.
TEST_F(RemoteServiceNotificationManagerTest, TheFirstPollAnnouncesNothingThenOneAndThreeNewOnes) {
    AccountManager accounts;
    const auto first = account("/one", true);
    const auto second = account("/two", true);
    accounts.add(first);
    accounts.add(second);
    // Never polled: a Bitbucket account whatever its switch, and a switched-off account.
    accounts.add(account("/off", false));
    accounts.add(AccountsFile::makeAccount({RemoteType::bitbucket, RestServiceAuthenticationType::accessToken,
                                            QUrl("https://bitbucket.org"), std::nullopt, "dev", std::nullopt,
                                            true, std::nullopt}));
    RemoteServiceNotificationManager manager(accounts, poster());

    pages_["/one/api/v3/notifications"] =
        "[" + notificationJson("1", "owner/repo", 12, "2030-01-01T10:00:00Z", true) + "]";
    pages_["/two/api/v3/notifications"] = "[]";
    // Neither account has been polled before, so the unread item goes into the list but is not
    // announced. The poll time is stored on the account and becomes the limit for the next poll.
    pollAndWait(manager);
    EXPECT_TRUE(manager.isActive());
    EXPECT_EQ(manager.notifications().size(), 1u);
    EXPECT_TRUE(service_.shown.empty());
    ASSERT_TRUE(first->notificationsUpdatedAt().has_value());
    // A set, because only which paths were asked matters here, not how often or in which order the
    // two accounts came. The equality also rules out a request for the switched-off account.
    std::set<QString> polled;
    for (const HttpRequest& request : server_.requests())
        polled.insert(request.path);
    EXPECT_EQ(polled, (std::set<QString>{"/one/api/v3/notifications", "/two/api/v3/notifications"}));

    // One new: unread and later than the previous poll; a read one and an old one do not count.
    first->setNotificationsUpdatedAt(QDateTime(QDate(2029, 1, 1), QTime(10, 0), Qt::UTC));
    // The poll times are set back by hand, so that what counts as new depends on the fixed dates
    // in the pages and not on the day the test runs: 2030 is later than this limit and 2020 is
    // earlier.
    second->setNotificationsUpdatedAt(QDateTime(QDate(2029, 1, 1), QTime(10, 0), Qt::UTC));
    // Item 1 is unread and from 2030, so it counts; item 2 is from 2030 but read, and item 3 is
    // unread but from 2020. That leaves one, which gets the message with the item's own title
    // instead of a number of items.
    pages_["/one/api/v3/notifications"] =
        "[" + notificationJson("1", "owner/repo", 12, "2030-01-01T10:05:00Z", true) + "," +
        notificationJson("2", "owner/repo", 13, "2030-01-01T10:07:00Z", false) + "," +
        notificationJson("3", "owner/repo", 14, "2020-01-01T10:07:00Z", true) + "]";
    pollAndWait(manager);
    ASSERT_EQ(service_.shown.size(), 1u);
    // The JSON holds the 12 only at the end of the subject's URL, so this also checks that the
    // number is taken from there.
    EXPECT_EQ(service_.shown[0].summary, "owner/repo #12");
    EXPECT_EQ(service_.shown[0].body, "Title 1");
    EXPECT_FALSE(service_.shown[0].actions.isEmpty());
    // The desktop shows it with Tarn's icon, as Tarn's, by the names its desktop files are installed under.
    EXPECT_EQ(service_.shown[0].appIcon, "com.oskelo.Tarn");
    EXPECT_EQ(service_.shown[0].desktopEntry, "com.oskelo.Tarn");
    // Newest first.
    ASSERT_EQ(manager.notifications().size(), 3u);
    // The list keeps read and old items too and is ordered by their update time: item 2 of 10:07
    // comes before item 1 of 10:05, and item 3 of 2020 is last.
    EXPECT_EQ(manager.notifications()[0].id, "2");

    first->setNotificationsUpdatedAt(QDateTime(QDate(2029, 1, 1), QTime(10, 0), Qt::UTC));
    second->setNotificationsUpdatedAt(QDateTime(QDate(2029, 1, 1), QTime(10, 0), Qt::UTC));
    // The new items are counted over both accounts: 4 and 5 from the second and 1 from the first
    // make three. Item 1 is unchanged since it was announced and still counts, because the poll
    // time was set back: the date decides, not a memory of the ids already shown.
    pages_["/two/api/v3/notifications"] =
        "[" + notificationJson("4", "o/b", 1, "2030-01-02T10:00:00Z", true) + "," +
        notificationJson("5", "o/b", 2, "2030-01-03T10:00:00Z", true) + "]";
    pages_["/one/api/v3/notifications"] =
        "[" + notificationJson("1", "owner/repo", 12, "2030-01-01T10:05:00Z", true) + "]";
    pollAndWait(manager);
    // Three new items add one message, not three, to the one from the poll before.
    ASSERT_EQ(service_.shown.size(), 2u);
    EXPECT_EQ(service_.shown[1].summary, "New Notifications");
    EXPECT_EQ(service_.shown[1].body, "You've got 3 new notifications");
    // Clicking the summary opens the notification list (its user info is empty).
    EXPECT_EQ(service_.shown[1].actions, (QStringList{"default", "Open"}));

    // Item 5, of 3 January, is the newest and so stands at index 0. The list is checked without
    // any wait, so it must have changed by the time the call returns.
    manager.markAsRead("5");
    EXPECT_FALSE(manager.notifications()[0].unread);

    // The last switched-on account turned off: nothing takes part any more.
    first->setEnableNotifications(false);
    second->setEnableNotifications(false);
    // Forgets the requests of the earlier polls, so that the empty list below speaks for this
    // refresh alone.
    server_.clear();
    manager.refresh();
    EXPECT_FALSE(manager.isActive());
    EXPECT_TRUE(server_.requests().empty());
}

// Calls made while a poll runs are merged: the first refresh starts a poll, the second and third
// together ask for one more. Three calls thus give two requests and two change notifications.
TEST_F(RemoteServiceNotificationManagerTest, ARefreshDuringAPollRunsOnceAfterIt) {
    AccountManager accounts;
    accounts.add(account("/one", true));
    RemoteServiceNotificationManager manager(accounts, poster());
    pages_["/one/api/v3/notifications"] = "[]";
    int changes = 0;
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        RemoteServiceNotificationManager::notificationsChangedNotification(),
        [&](const Notification&) { ++changes; });
    // The three calls follow each other with no event processing between them, so the later two
    // come before the first poll's result can be taken in.
    manager.refresh();
    manager.refresh();
    manager.refresh();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return changes == 2 && !manager.isUpdating(); }));
    EXPECT_EQ(server_.requests().size(), 2u);
}

// A poll still waiting for its service when the manager goes (as at quit) runs on the application's pool,
// which the application drains before it ends, and its result is dropped instead of reaching the manager.
TEST_F(RemoteServiceNotificationManagerTest, APollOutlivingItsManagerIsDroppedAndEndsWithTheApplication) {
    AccountManager accounts;
    accounts.add(account("/one", true));
    // Held by pointer so that the responder below can destroy the manager in the middle of its own
    // poll.
    auto manager = std::make_unique<RemoteServiceNotificationManager>(accounts, poster());
    int changes = 0;
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        RemoteServiceNotificationManager::notificationsChangedNotification(),
        [&](const Notification&) { ++changes; });
    bool pollWasRunning = false;
    // Replaces the responder of SetUp. It runs while the poll waits for its answer, the one moment
    // when a busy thread of the global pool shows where the poll runs and when the manager can be
    // destroyed under it. The answer is a valid page with an unread item, so a missing change is
    // not due to an empty or broken result.
    server_.respond([&](const HttpRequest&) {
        pollWasRunning = QThreadPool::globalInstance()->activeThreadCount() > 0;
        manager.reset();
        return HttpResponse::json("[" + notificationJson("1", "o/r", 1, "2030-01-01T10:00:00Z", true) + "]");
    });
    manager->refresh();
    // The pointer turns null inside the responder, so this waits until the request has reached the
    // server.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !manager; }));
    EXPECT_TRUE(pollWasRunning);
    ASSERT_TRUE(
        tarn::test::waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    // The order matters: once the pool is idle the poll has posted whatever it had to post, and
    // handling those events now would bring a late result to light. Without this the zero below
    // would prove nothing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

// The poster here only returns an id, so no notification service is needed. Clicking is simulated
// by handing activate() the user info of a message.
TEST(RemoteServiceNotificationContentTest, OnlyWebPagesAreOpened) {
    AccountManager accounts;
    RemoteServiceNotificationManager manager(
        accounts, [](const DesktopNotifications::Content&) { return std::expected<uint32_t, QString>(1u); });
    int listShown = 0;
    manager.setShowList([&] { ++listShown; });
    // An address that is not a web page does not fall back to the list either; only the empty user
    // info below shows it.
    manager.activate({{"itemUrl", "file:///etc/passwd"}, {"id", "1"}});
    EXPECT_EQ(listShown, 0);
    manager.activate({});
    EXPECT_EQ(listShown, 1);
}

// Notes the object name of each window that becomes active.
class ActivationRecorder : public QObject {
public:
    explicit ActivationRecorder(QStringList& names)
        : names_(names) {}
    // Returns false for each event, so that the window still handles it and the recorder merely
    // looks on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate)
            names_ << watched->objectName();
        return false;
    }

private:
    // Belongs to the caller and must outlive the recorder, so the test declares the list first.
    QStringList& names_;
};

// Checks which windows activate() brings forward for a review's message. A window must have both
// the title and the review property, and neither the title alone nor the type alone is enough.
TEST(RemoteServiceNotificationContentTest, AReviewsNotificationBringsOnlyAReviewWindowForward) {
    AccountManager accounts;
    RemoteServiceNotificationManager manager(
        accounts, [](const DesktopNotifications::Content&) { return std::expected<uint32_t, QString>(1u); });
    int listShown = 0;
    manager.setShowList([&] { ++listShown; });
    // Two windows of the review's title; only the one marked as a review window comes forward.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Review of main"));
    QWidget review;
    review.setWindowTitle(QStringLiteral("Review of main"));
    review.setProperty(RemoteServiceNotificationManager::reviewWindowProperty, true);
    // Holds the activation before each step, so that a review window becoming active is a real
    // change.
    QWidget front;
    for (QWidget* window : {&other, &review, &front})
        window->show();
    front.activateWindow();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return front.isActiveWindow(); }));
    // None of these may move a window: a title no window has, a review message without a title,
    // and a message of another type. The events are then processed, so that an activation asked
    // for by mistake would take effect before the check.
    manager.activate({{"type", "ai-review"}, {"window-title", "Nothing of that title"}});
    manager.activate({{"type", "ai-review"}});
    manager.activate({{"type", "other"}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(front.isActiveWindow());
    manager.activate({{"type", "ai-review"}, {"window-title", "Review of main"}});
    EXPECT_TRUE(tarn::test::waitUntil([&] { return review.isActiveWindow(); }));
    EXPECT_FALSE(other.isActiveWindow());
    EXPECT_EQ(listShown, 0);

    // Two reviews of one branch share the title: both come forward, whichever of them finished.
    QWidget second;
    second.setWindowTitle(QStringLiteral("Review of main"));
    second.setProperty(RemoteServiceNotificationManager::reviewWindowProperty, true);
    second.show();
    front.activateWindow();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return front.isActiveWindow(); }));
    // Only one window can be active in the end, so isActiveWindow() could not show that both came
    // forward. The recorder is installed after the front window has become active and therefore
    // notes only what the next call causes. The order of the two is left open.
    QStringList activated;
    ActivationRecorder recorder(activated);
    review.setObjectName(QStringLiteral("first"));
    second.setObjectName(QStringLiteral("second"));
    for (QWidget* window : {&review, &second})
        window->installEventFilter(&recorder);
    manager.activate({{"type", "ai-review"}, {"window-title", "Review of main"}});
    EXPECT_TRUE(tarn::test::waitUntil([&] {
        return activated.contains("first") && activated.contains("second");
    })) << activated.join(", ").toStdString();
}

} // namespace
