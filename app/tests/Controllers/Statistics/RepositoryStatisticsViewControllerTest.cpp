#include <QDateTimeEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Controllers/Statistics/RepositoryStatisticsViewController.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "OperationTestSupport.h"
#include "Screenshot.h"
#include "UI/FileContent/FallbackView.h"

namespace {

class RepositoryStatisticsViewTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository("repo");
    }
    void commitAs(const std::string& name, long seconds) {
        auto environment = git_environment();
        environment["GIT_AUTHOR_NAME"] = name;
        environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] =
            "@" + std::to_string(seconds) + " +0000";
        ASSERT_EQ(
            tarn::test::run_process({"git", "commit", "-q", "--allow-empty", "-m", name}, repo_, environment)
                .exit_code,
            0);
    }
    std::string repo_;
};

TEST_F(RepositoryStatisticsViewTest, ShowsTheNewestRequestOnlyAndStoresTheRangeItCovers) {
    commitAs("Ann", 1704067200); // 1 January 2024
    commitAs("Bob", 1706745600); // 1 February 2024
    commitAs("Ann", 1709251200); // 1 March 2024
    commitAs("Ann", 1711929600); // 1 April 2024
    RepositoryStatisticsViewController page(nullptr, false);
    QSignalSpy shown(&page, &RepositoryStatisticsViewController::statisticsShown);
    page.gitModule = open();
    page.clearDateRange();
    // The refresh waits for 0.4 quiet seconds outside any nested event loop: run it now.
    ASSERT_TRUE(page.refreshStats()->isPending());
    page.refreshStats()->performNow();
    ASSERT_TRUE(shown.wait(20000));
    // The page has not finished loading: the script waits.
    EXPECT_TRUE(page.pendingScript());
    EXPECT_TRUE(page.lastScript().startsWith(QStringLiteral("updateLineChart(")));
    EXPECT_FALSE(page.fallbackView()->isVisibleTo(&page));
    EXPECT_FALSE(page.spinner()->isAnimating());
    page.webViewDidFinish();
    EXPECT_TRUE(page.isPageLoaded());
    EXPECT_FALSE(page.pendingScript());

    // Two computations asked for at once: the older one's result is never shown.
    const QDateTime chosenStart = QDateTime::fromSecsSinceEpoch(1706745600 - 3600);
    const QDateTime chosenEnd = QDateTime::fromSecsSinceEpoch(1711929600 + 3600);
    page.updateDateRange(QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(2000000000));
    page.refreshStats()->cancel();
    page.refresh();
    page.updateDateRange(chosenEnd, chosenStart); // given the wrong way round
    page.refreshStats()->cancel();
    page.refresh();
    shown.clear();
    QSignalSpy failed(&page, &RepositoryStatisticsViewController::statisticsFailed);
    QSignalSpy dropped(&page, &RepositoryStatisticsViewController::statisticsDropped);
    // Whichever comes back first, the older one is dropped and the newer one shown.
    ASSERT_TRUE(shown.size() == 1 || shown.wait(20000));
    ASSERT_TRUE(dropped.size() == 1 || dropped.wait(20000));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(failed.size(), 0);
    // Three commits from February on: the table has Ann 2 and Bob 1.
    EXPECT_TRUE(
        page.lastScript().contains(QStringLiteral("updateTable([{\"count\":2,\"name\":\"Ann\"},{\"count\":1,"
                                                  "\"name\":\"Bob\"}])")))
        << page.lastScript().toStdString();
    // The bounds and the label become what the statistics cover: the start of the oldest commit's month
    // to the newest commit, not the chosen dates; writing them asks for no computation.
    const QDateTime february =
        RepositoryStats::startOfMonth(QDateTime::fromSecsSinceEpoch(1706745600), QTimeZone::systemTimeZone());
    EXPECT_EQ(page.dateRangeStartDate(), february);
    EXPECT_EQ(page.dateRangeEndDate(), QDateTime::fromSecsSinceEpoch(1711929600));
    EXPECT_FALSE(page.refreshStats()->isPending());
    EXPECT_EQ(page.dateRangeTextField()->text(),
              mediumDateText(february) + QStringLiteral(" - ") +
                  mediumDateText(QDateTime::fromSecsSinceEpoch(1711929600)));
}

// After the whole history was computed, "Date Range…" opens on the range the charts cover; a start picked
// there keeps that end, and the charts then cover the commits from the new start on.
TEST_F(RepositoryStatisticsViewTest, TheDateRangePopupOpensOnTheCoveredRange) {
    commitAs("Ann", 1705320000); // 15 January 2024, 12:00
    commitAs("Bob", 1707566400); // 10 February 2024
    commitAs("Ann", 1709640000); // 5 March 2024
    commitAs("Cid", 1713614400); // 20 April 2024
    RepositoryStatisticsViewController page(nullptr, false);
    page.resize(600, 400);
    page.show();
    QSignalSpy shown(&page, &RepositoryStatisticsViewController::statisticsShown);
    QSignalSpy failed(&page, &RepositoryStatisticsViewController::statisticsFailed);
    page.gitModule = open();
    page.clearDateRange();
    ASSERT_TRUE(page.refreshStats()->isPending());
    page.refreshStats()->performNow();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_TRUE(page.lastScript().contains(QStringLiteral("{\"count\":2,\"name\":\"Ann\"}")));

    QTest::mouseClick(page.dateRangeButton(), Qt::LeftButton);
    const QPointer<StatisticsDateRangePopoverController> popover = page.popover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->startDatePicker()->date(), QDate(2024, 1, 1));
    EXPECT_EQ(popover->endDatePicker()->date(), QDate(2024, 4, 20));

    // The user picks 1 February as the start: the popup closes and the refresh asks from then on.
    popover->startDatePicker()->setDate(QDate(2024, 2, 1));
    EXPECT_TRUE(!popover || !popover->isVisible());
    EXPECT_EQ(page.dateRangeStartDate()->date(), QDate(2024, 2, 1));
    EXPECT_EQ(page.dateRangeEndDate(), QDateTime::fromSecsSinceEpoch(1713614400));
    ASSERT_TRUE(page.refreshStats()->isPending());
    shown.clear();
    page.refreshStats()->performNow();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_EQ(failed.size(), 0);
    // Bob's, Ann's March and Cid's commits: everyone once.
    EXPECT_TRUE(page.lastScript().contains(QStringLiteral("{\"count\":1,\"name\":\"Ann\"}")))
        << page.lastScript().toStdString();
    EXPECT_TRUE(page.lastScript().contains(QStringLiteral("{\"count\":1,\"name\":\"Bob\"}")));
    EXPECT_TRUE(page.lastScript().contains(QStringLiteral("{\"count\":1,\"name\":\"Cid\"}")));
    EXPECT_EQ(page.dateRangeTextField()->text(),
              mediumDateText(QDateTime(QDate(2024, 2, 1), QTime(0, 0))) + QStringLiteral(" - ") +
                  mediumDateText(QDateTime::fromSecsSinceEpoch(1713614400)));
}

TEST_F(RepositoryStatisticsViewTest, TwoCommitsEndTheSpinnerWithNoChanges) {
    commitAs("Ann", 1704067200);
    commitAs("Ann", 1706745600);
    RepositoryStatisticsViewController page(nullptr, false);
    QSignalSpy failed(&page, &RepositoryStatisticsViewController::statisticsFailed);
    page.gitModule = open();
    page.clearDateRange();
    // The refresh waits for 0.4 quiet seconds outside any nested event loop: run it now.
    ASSERT_TRUE(page.refreshStats()->isPending());
    page.refreshStats()->performNow();
    ASSERT_TRUE(failed.wait(20000));
    EXPECT_EQ(failed.front().front().toString(), QStringLiteral("no changes"));
    EXPECT_FALSE(page.spinner()->isAnimating());
    EXPECT_TRUE(page.fallbackView()->isVisibleTo(&page));
    EXPECT_EQ(page.fallbackView()->title(), QStringLiteral("no changes"));
    EXPECT_TRUE(page.lastScript().isEmpty());
}

TEST_F(RepositoryStatisticsViewTest, AResultForARepositoryNoLongerShownIsDropped) {
    commitAs("Ann", 1704067200);
    commitAs("Ann", 1706745600);
    commitAs("Ann", 1709251200);
    RepositoryStatisticsViewController page(nullptr, false);
    QSignalSpy shown(&page, &RepositoryStatisticsViewController::statisticsShown);
    page.gitModule = open();
    page.refreshStats()->cancel();
    page.refresh();
    QSignalSpy dropped(&page, &RepositoryStatisticsViewController::statisticsDropped);
    init_repository("other");
    page.gitModule = open("other");
    ASSERT_TRUE(dropped.wait(20000));
    EXPECT_EQ(shown.size(), 0);
    EXPECT_TRUE(page.lastScript().isEmpty());
}

} // namespace

namespace {

// The real page in the web engine: the five functions draw the charts and the table from the data. It runs
// in a child test program (below), since the web engine's own code trips the sanitizer's delete check.
TEST_F(RepositoryStatisticsViewTest, ThePageDrawsTheChartsAndTheTableFromTheData) {
    if (qEnvironmentVariableIsEmpty("TARN_WEB_PAGE_CHILD"))
        GTEST_SKIP() << "runs as the child of ThePageRunsInTheWebEngine";
    commitAs("Ann", 1704067200);
    commitAs("Bob &amp; Co", 1706745600);
    commitAs("Ann", 1709251200);
    commitAs("Cid", 1711929600);
    RepositoryStatisticsViewController page(nullptr, true);
    page.resize(1100, 900);
    page.show();
    QSignalSpy finished(&page, &RepositoryStatisticsViewController::scriptFinished);
    page.gitModule = open();
    page.clearDateRange();
    page.refreshStats()->performNow();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.front().front().toString(), QString());
    ASSERT_TRUE(page.webView());

    // The names went in as text: the table holds "Bob &amp; Co" as written, not as the entity's "&".
    QSignalSpy checked(&page, &RepositoryStatisticsViewController::scriptFinished);
    page.evaluateWhenPageLoaded(QStringLiteral(
        "var rows = document.querySelectorAll('#authorsTable tr');"
        "if (rows.length !== 3) throw 'rows ' + rows.length;"
        "var names = Array.prototype.map.call(rows, function (r) { return r.firstChild.textContent; });"
        "if (names.indexOf('Bob &amp; Co') < 0) throw 'names ' + names;"
        "['lineChart', 'pieChart', 'weekDayChart', 'dayHourChart'].forEach(function (id) {"
        "  if (!tarnCharts[id]) throw 'no ' + id; });"
        "if (tarnCharts.dayHourChart.data.datasets[0].data.length !== 24) throw 'hours';"));
    ASSERT_TRUE(checked.wait(20000));
    EXPECT_EQ(checked.front().front().toString(), QString());
    // Let the charts paint before the picture is taken.
    QTest::qWait(500);
    tarn::test::saveScreenshot(page, QStringLiteral("repository-statistics"));
}

TEST(RepositoryStatisticsWebPageTest, ThePageRunsInTheWebEngine) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARN_WEB_PAGE_CHILD"), QStringLiteral("1"));
    // Chromium's sandbox cannot start for root or under the sanitizers; the page needs no GPU. The
    // engine's own deletes do not match its allocations' types, and its caches live until the end.
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--no-sandbox --disable-gpu"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
    environment.remove(QStringLiteral("TARN_TEST_PROFILE"));
    // The child runs its one test whatever shard of the program its parent is.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral(
            "--gtest_filter=RepositoryStatisticsViewTest.ThePageDrawsTheChartsAndTheTableFromTheData")});
    ASSERT_TRUE(child.waitForStarted(20000));
    const bool ended = child.waitForFinished(180000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
