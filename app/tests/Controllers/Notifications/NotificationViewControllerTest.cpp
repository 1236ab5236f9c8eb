// The notification list over a poller of a fake GitHub Enterprise server on 127.0.0.1: the cards, the
// busy state, and a click that opens the page, clears the mark and closes the popup.

#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Notifications/NotificationViewController.h"
#include "FakeHttpServer.h"
#include "Platform/NotificationCenter.h"
#include "PngBytes.h"
#include "Screenshot.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "Services/Hosting/ServiceCredentials.h"
#include "Services/Theme.h"

namespace {

using tarn::test::pngBytes;

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// Forty hex digits, the full length of a commit id, so that shortening to the seven characters
// 0123456 can be seen in the row and in the card.
const QString kSha = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// Holds one account on the fake server and the poller that reads it. A test sets page_, calls
// poll() and then looks at the list. It may do so with a controller of its own or with the shared
// popup, which TearDown closes.
class NotificationViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler runs for each request and reads page_ at that moment, so a test can change
        // page_ after SetUp as long as it does so before poll().
        server_.respond([this](const HttpRequest& request) {
            if (request.path == "/avatars/o.png")
                return HttpResponse{200, {{"Content-Type", "image/png"}}, pngBytes(Qt::red)};
            if (request.path == "/ghe/api/v3/notifications")
                return HttpResponse::json(page_);
            // Other paths fail, so a request sent to a wrong address cannot pass for an empty
            // list.
            return HttpResponse{404, {}, "missing"};
        });
        // The base address ends in /ghe while the handler answers under /ghe/api/v3, so the
        // service has to add the API path itself. The picture lies outside that base, at the root
        // of the server.
        const QUrl url = server_.url("/ghe");
        auto connection = std::make_shared<RestServiceConnection>(
            url, std::make_shared<PrivateAccessTokenAuthentication>(url, "dev", QString("t")));
        Account::Fields fields{RemoteType::gitHubEnterprise,
                               RestServiceAuthenticationType::accessToken,
                               url,
                               std::nullopt,
                               "dev",
                               std::nullopt,
                               true,
                               std::nullopt};
        accounts_.add(
            std::make_shared<Account>(fields, connection, std::make_shared<GitHubService>(connection, true)));
    }

    // A popup still open would outlive this test's poller.
    void TearDown() override {
        // Closing only hides the popup and schedules its deletion. No event loop runs here to
        // carry that out, so the deferred deletes are delivered by hand before the check that no
        // popup is left.
        if (NotificationViewController* open = NotificationViewController::openPopover())
            open->view()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(NotificationViewController::openPopover(), nullptr);
    }

    // Builds one notification in the JSON form of the GitHub API. The target id shown later comes
    // from the end of the subject's url: "issues/42" becomes "#42", and "commits/" followed by
    // kSha becomes "0123456". The id also makes the title, so id 2 gives "Title 2".
    QByteArray item(const QString& id, const QString& type, const QString& path, const QString& updated,
                    bool unread) const {
        // All values go into a single arg() call, which replaces the markers in one pass. With
        // chained calls a percent sign inside one value could be taken for the next marker.
        return QStringLiteral("{\"id\":\"%1\",\"unread\":%2,\"updated_at\":\"%3\",\"subject\":{\"title\":"
                              "\"Title %1\",\"type\":\"%4\",\"url\":\"https://api.github.com/repos/o/r/%5\"},"
                              "\"repository\":{\"full_name\":\"o/r\",\"owner\":{\"avatar_url\":\"%6\"}}}")
            .arg(id, unread ? "true" : "false", updated, type, path, server_.url("/avatars/o.png").toString())
            .toUtf8();
    }

    // Runs one refresh to its end. The observer is added before refresh() so that the change
    // cannot be missed, and its token keeps it registered until this method returns. The wait
    // needs both the change and the end of the update, so the busy state is over when the test
    // goes on. An unchanged empty list has to post the change too.
    void poll() {
        int changes = 0;
        ObserverToken token = NotificationCenter::defaultCenter().addObserver(
            RemoteServiceNotificationManager::notificationsChangedNotification(),
            [&](const Notification&) { ++changes; });
        manager_.refresh();
        ASSERT_TRUE(tarn::test::waitUntil([&] { return changes == 1 && !manager_.isUpdating(); }));
    }

    FakeHttpServer server_;
    // An empty JSON array, the answer for a test that sets no page of its own.
    QByteArray page_ = "[]";
    AccountManager accounts_;
    // Built from accounts_, so it must be declared after it; it is then also destroyed first. The
    // function given here stands in for the desktop and reports id 1, so no real desktop
    // notification appears.
    RemoteServiceNotificationManager manager_{
        accounts_, [](const DesktopNotifications::Content&) { return std::expected<uint32_t, QString>(1u); }};
};

TEST(NotificationRowTest, TargetIdsIconsAndDates) {
    RemoteServiceNotification commit;
    commit.targetType = GitServiceNotificationTargetType::commit;
    commit.targetId = kSha;
    commit.unread = true;
    // The current time is passed in, so "Today" and "Yesterday" do not depend on the clock. At
    // noon, one hour earlier is still the same day.
    const QDateTime now(QDate(2030, 1, 2), QTime(12, 0));
    commit.date = now.addSecs(-3600);
    const NotificationRow commitRow = NotificationRow::of(commit, now);
    EXPECT_EQ(commitRow.targetId, "0123456");
    EXPECT_EQ(commitRow.iconName, "RevisionIcon");
    EXPECT_TRUE(commitRow.unread);
    EXPECT_TRUE(commitRow.date.startsWith("Today, "));

    RemoteServiceNotification issue;
    issue.targetType = GitServiceNotificationTargetType::issue;
    issue.targetId = "42";
    issue.date = now.addDays(-1);
    const NotificationRow issueRow = NotificationRow::of(issue, now);
    EXPECT_EQ(issueRow.targetId, "#42");
    EXPECT_EQ(issueRow.iconName, "IssueIcon");
    EXPECT_TRUE(issueRow.date.startsWith("Yesterday, "));
    // The same notification is used again with its id 42, so only the type and the date differ
    // from the row before.
    issue.targetType = GitServiceNotificationTargetType::pullRequest;
    issue.date = now.addDays(-5);
    const NotificationRow pullRow = NotificationRow::of(issue, now);
    EXPECT_EQ(pullRow.iconName, "PullRequestIcon");
    EXPECT_EQ(pullRow.targetId, "#42");
    // Five days back is past "Yesterday", so the row gives the date and time in the locale's short
    // form. The expected text is built with the same locale and holds under any setting. Moving by
    // days keeps the time of day, hence now.time().
    EXPECT_EQ(pullRow.date, QLocale().toString(now.addDays(-5).date(), QLocale::ShortFormat) + ", " +
                                QLocale().toString(now.time(), QLocale::ShortFormat));
}

TEST_F(NotificationViewControllerTest, AnEmptyListShowsNoCards) {
    // Created before the poll, so the second check covers the update that follows an empty answer
    // and not just the first fill.
    NotificationViewController controller(manager_, manager_.avatarCache());
    EXPECT_EQ(controller.tableView->count(), 0);
    poll();
    EXPECT_EQ(controller.tableView->count(), 0);
}

TEST_F(NotificationViewControllerTest, CardsFollowThePollAndAClickOpensThePageAndClearsTheMark) {
    // The page lists the older commit (10:00) before the issue (11:00). The cards come in the
    // reverse order, so they must have been sorted by date.
    page_ = "[" + item("1", "Commit", "commits/" + kSha, "2030-01-01T10:00:00Z", true) + "," +
            item("2", "Issue", "issues/42", "2030-01-01T11:00:00Z", false) + "]";
    std::vector<QUrl> opened;
    auto* controller = NotificationViewController::showNotificationsPopover(manager_);
    // Collects the address instead of starting a browser.
    controller->openUrl = [&](const QUrl& url) { opened.push_back(url); };
    // A QPointer becomes null when its widget is deleted, which is how the deletion is checked
    // after the click.
    QPointer<QWidget> popup = controller->view();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(NotificationViewController::openPopover(), controller);

    // While the poll runs the refresh button gives way to the busy indicator.
    bool busySeen = false;
    // The notification is posted at the start and at the end of an update, hence the check of
    // isUpdating(). The widgets are read inside the notification, so the controller must have
    // switched them by then.
    ObserverToken busy = NotificationCenter::defaultCenter().addObserver(
        RemoteServiceNotificationManager::isUpdatingChangedNotification(), [&](const Notification&) {
            if (manager_.isUpdating())
                busySeen = controller->busyIndicator->isVisibleTo(popup) &&
                           !controller->refreshButton->isVisibleTo(popup);
        });
    poll();
    // The observer uses the controller, which the click below destroys, so it has to go first.
    busy.reset();
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(controller->busyIndicator->isVisibleTo(popup));
    EXPECT_TRUE(controller->refreshButton->isVisibleTo(popup));

    // Newest first: the issue, then the commit.
    ASSERT_EQ(controller->tableView->count(), 2);
    NotificationViewTableCellView* issue = controller->cell(0);
    NotificationViewTableCellView* commit = controller->cell(1);
    ASSERT_TRUE(issue && commit);
    EXPECT_EQ(issue->targetIdTextField->text(), "#42");
    EXPECT_EQ(issue->titleTextField->text(), "Title 2");
    EXPECT_EQ(issue->textField->text(), "o/r");
    EXPECT_EQ(issue->iconImageView->imageName(), Theme::shared().resourceIssue);
    EXPECT_FALSE(issue->unreadBadgeView->color);
    EXPECT_EQ(commit->targetIdTextField->text(), "0123456");
    ASSERT_TRUE(commit->unreadBadgeView->color);
    EXPECT_EQ(*commit->unreadBadgeView->color, Theme::shared().tableViewAheadBadgeColor.resolve(commit));
    EXPECT_EQ(controller->tableView->item(0)->sizeHint().height(), NotificationViewTableCellView::rowHeight);
    // The owner's picture arrives through the poller's cache.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        // The image is null until the download has finished. The middle pixel of the 8 by 8
        // picture is compared because the edges may be blended by scaling or rounding.
        const QImage image = commit->repositoryIconImageView->image().pixmap(8).toImage();
        return !image.isNull() && QColor(image.pixel(4, 4)) == QColor(Qt::red);
    }));
    EXPECT_TRUE(manager_.avatarCache()->image(server_.url("/avatars/o.png")));
    EXPECT_FALSE(tarn::test::saveScreenshot(*popup, QStringLiteral("notification-list")).isEmpty());

    // Row 1 is the commit, the one of the two that is still unread.
    controller->clickRow(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], manager_.notifications()[1].targetUrl);
    EXPECT_TRUE(opened[0].scheme() == "https" || opened[0].scheme() == "http");
    EXPECT_FALSE(manager_.notifications()[1].unread);
    EXPECT_FALSE(popup->isVisible());
    // The popup is hidden at once but lives until its deferred delete is delivered; only then is
    // the pointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
    EXPECT_EQ(NotificationViewController::openPopover(), nullptr);

    // The next opening shows the notification read; its picture needs no request.
    const size_t requests = server_.requests().size();
    auto* again = NotificationViewController::showNotificationsPopover(manager_);
    EXPECT_FALSE(again->cell(1)->unreadBadgeView->color);
    const QImage cached = again->cell(1)->repositoryIconImageView->image().pixmap(8).toImage();
    EXPECT_EQ(QColor(cached.pixel(4, 4)), QColor(Qt::red));
    EXPECT_EQ(server_.requests().size(), requests);
}

TEST_F(NotificationViewControllerTest, AClickBesideTheCardsOpensNothing) {
    page_ = "[" + item("1", "Issue", "issues/7", "2030-01-01T10:00:00Z", true) + "]";
    poll();
    NotificationViewController controller(manager_, manager_.avatarCache());
    ASSERT_EQ(controller.tableView->count(), 1);
    std::vector<QUrl> opened;
    controller.openUrl = [&](const QUrl& url) { opened.push_back(url); };
    // Row 5 does not exist in a list of one card. The click is ignored, and the unread mark stays
    // as it was.
    controller.clickRow(5);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(manager_.notifications()[0].unread);
}

} // namespace
