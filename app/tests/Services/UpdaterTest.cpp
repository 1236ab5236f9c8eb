// The update check against a feed served on 127.0.0.1: which release it finds and what it tells.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FakeHttpServer.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Updater.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;
using tarn::test::waitUntil;
using Outcome = UpdateCheckResult::Outcome;

// Wraps the items in a channel that declares the rel prefix. Rows that need an undeclared prefix
// or a document that breaks off pass their body raw instead.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:rel=\"http://example.com/xml-namespaces/release\">\n"
           "<channel><title>Tarn</title>\n" +
           items + "</channel></rss>\n";
}

// Points an Updater at a local server through the defaults key updateFeedURL. The application
// version belongs to the whole process, so it is saved before a test and put back after it.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        savedVersion_ = QCoreApplication::applicationVersion();
        // The version the rows are measured against: 2.10.1 lies above it, 2.5 equals it and 2.4.9
        // lies below.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.5.0"));
        byKey(defaults_).set(QStringLiteral("updateFeedURL"), server_.url().toString());
    }
    void TearDown() override { QCoreApplication::setApplicationVersion(savedVersion_); }

    // The outcome of one check; a failed result when none came.
    UpdateCheckResult check(Updater& updater) {
        std::optional<UpdateCheckResult> found;
        updater.checkForUpdates([&](const UpdateCheckResult& result) { found = result; });
        // A wait that runs out is recorded without ending the function, so the line below still
        // has to return something.
        EXPECT_TRUE(waitUntil([&] { return found.has_value(); }));
        return found.value_or(UpdateCheckResult{});
    }

    // Declared before defaults_, whose initialiser builds its path from this folder. Destruction
    // runs in reverse, so the defaults are gone before the folder is removed.
    QTemporaryDir folder_;
    UserDefaults defaults_{folder_.filePath("defaults.json")};
    FakeHttpServer server_;
    QString savedVersion_;
};

TEST_F(UpdaterTest, TheNewestReleaseOfTheFeedAgainstTheRunningVersion) {
    // One answer of the server and the result expected from it. Rows that expect no error leave
    // errorPart empty, and an empty string is contained in every text, so they do not check the
    // error.
    const struct Row {
        const char* name;
        int status;
        QByteArray body;
        Outcome outcome;
        QString version;
        QString title;
        std::optional<QUrl> page;
        QString errorPart;
    } rows[] = {
        // The highest version wins, not the first item; "2.10" comes after "2.9".
        {"newer",
         200,
         feed(
             "<item><title>Tarn 2.9</title><link>https://example.com/tarn/2.9</link>"
             "<enclosure url=\"https://example.com/2.9.tar\" rel:version=\"290\" "
             "rel:shortVersionString=\"2.9\"/>"
             "</item>\n"
             "<item><title>Tarn 2.10.1</title><link> https://example.com/tarn/2.10.1 </link>"
             "<rel:shortVersionString>2.10.1</rel:shortVersionString><rel:version>2101</rel:version></item>\n"
             "<item><title>No version</title><link>https://example.com/tarn/99</link></item>"),
         Outcome::newerVersion,
         "2.10.1",
         "Tarn 2.10.1",
         QUrl("https://example.com/tarn/2.10.1"),
         {}},
        // An undeclared prefix still reads; "2.5" is "2.5.0".
        {"same",
         200,
         "<rss version=\"2.0\"><channel><item><title>Tarn 2.5</title>"
         "<enclosure url=\"https://example.com/2.5.tar\" up:version=\"2.5\"/></item></channel></rss>",
         Outcome::upToDate,
         "2.5",
         "Tarn 2.5",
         std::nullopt,
         {}},
        {"older",
         200,
         feed("<item><title>Tarn "
              "2.4.9</title><link>javascript:alert(1)</link><version>2.4.9</version></item>"),
         Outcome::upToDate,
         "2.4.9",
         "Tarn 2.4.9",
         std::nullopt,
         {}},
        {"unreadable", 200, "<rss><channel><item><title>Tarn 3</title>", Outcome::failed, {}, {}, {}, "line"},
        {"no version",
         200,
         feed("<item><title>Tarn 3</title></item>"),
         Outcome::failed,
         {},
         {},
         {},
         "names no version"},
        {"missing", 404, "missing", Outcome::failed, {}, {}, {}, "status 404"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Forgets the requests of the row before, so that the count of one below belongs to this
        // row alone.
        server_.clear();
        // Removed so that the date found at the end of the round was written by this row's check.
        // Failed checks must write it too, as with status 404.
        byKey(defaults_).removeObjectForKey(QStringLiteral("updateLastCheckDate"));
        server_.respond([&row](const HttpRequest&) { return HttpResponse{row.status, {}, row.body}; });
        Updater updater(defaults_);
        const UpdateCheckResult result = check(updater);
        // Fatal, since the next lines index the first request.
        ASSERT_EQ(server_.requests().size(), 1u);
        EXPECT_EQ(server_.requests()[0].method, "GET");
        EXPECT_EQ(server_.requests()[0].path, "/update/feed.xml");
        EXPECT_EQ(result.outcome, row.outcome) << result.error.toStdString();
        EXPECT_EQ(result.runningVersion, "2.5.0");
        EXPECT_EQ(result.version, row.version);
        EXPECT_EQ(result.title, row.title);
        // The link of "newer" must come back without the spaces around it. The missing link of
        // "same" and the javascript link of "older" must both give no page.
        EXPECT_EQ(result.page, row.page);
        EXPECT_TRUE(result.error.contains(row.errorPart)) << result.error.toStdString();
        EXPECT_TRUE(updater.lastUpdateCheckDate().has_value());
    }
}

TEST_F(UpdaterTest, AnAutomaticCheckIsDueOnlyWithAFeedAndAfterTheInterval) {
    Updater updater(defaults_);
    // One fixed time serves both the stored dates and the question, so the time the test takes
    // cannot move a row over its limit.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    updater.setUpdateCheckInterval(86400);
    // The feed is set already, so what holds the check back here is the switch for automatic
    // checks.
    EXPECT_FALSE(updater.isAutomaticCheckDue(now));
    updater.setAutomaticallyChecksForUpdates(true);
    // No check has been recorded yet, and that counts as due whatever the interval.
    EXPECT_TRUE(updater.isAutomaticCheckDue(now));
    // A check is due once exactly the interval has passed, as 86400 of 86400 shows. With an
    // interval of 600, 1800 seconds are not enough but 3600 are, so short intervals are raised to
    // a minimum between those two. A last check in the future is due as well.
    const struct {
        qint64 secondsAgo;
        qint64 interval;
        bool due;
    } rows[] = {{3600, 86400, false},
                {86400, 86400, true},
                {1800, 600, false},
                {3600, 600, true},
                {-7200, 86400, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.secondsAgo);
        // A negative secondsAgo moves the date forward: -7200 stores a check two hours from now.
        byKey(defaults_).set(QStringLiteral("updateLastCheckDate"), now.addSecs(-row.secondsAgo));
        updater.setUpdateCheckInterval(row.interval);
        EXPECT_EQ(updater.isAutomaticCheckDue(now), row.due);
    }
    // The last row left a state in which a check is due, so the answer now turns on the missing
    // feed.
    byKey(defaults_).removeObjectForKey(QStringLiteral("updateFeedURL"));
    EXPECT_FALSE(updater.isAutomaticCheckDue(now));
    std::optional<UpdateCheckResult> found;
    updater.checkForUpdates([&](const UpdateCheckResult& result) { found = result; });
    // Read without waiting: lacking a feed, the check must report its failure before
    // checkForUpdates returns, and no request may reach the server.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->outcome, Outcome::failed);
    EXPECT_TRUE(server_.requests().empty());
}

} // namespace
