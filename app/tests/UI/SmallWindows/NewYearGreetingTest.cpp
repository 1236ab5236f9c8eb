#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/TabControllerCommands/ShowNewYearNotificationCommand.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "GitRunSupport.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"

namespace {

using namespace std::chrono_literals;

const QString kSnowman = QString(QChar(0x26C4)) + QChar(0xFE0F);

TEST(NewYearGreetingTest, StepsFollowTheYearAndTheName) {
    const auto thisYear = ShowNewYearNotificationCommand::steps(2026, 2026, QStringLiteral("Jo"));
    ASSERT_EQ(thisYear.size(), 31u);
    EXPECT_EQ(thisYear[6].message, QStringLiteral("🎅  🎄  🎅"));
    EXPECT_EQ(thisYear[14].message, QStringLiteral("🎅  🎄  🎄  🎄  🎄  🎄  🎄  🎄  🎄  🎄  🎅"));
    EXPECT_EQ(thisYear[14].wait, 1500ms);
    EXPECT_EQ(thisYear[17].message, kSnowman + QStringLiteral(" 2026 has just started!"));
    EXPECT_EQ(thisYear[24].message, kSnowman + QStringLiteral(" May 2026 bring health, peace, and fortune!"));
    EXPECT_EQ(thisYear[25].message, QStringLiteral("🎁 Happy New Year Jo! 🎁"));
    EXPECT_EQ(thisYear[30].message, QStringLiteral("Don't tell anybody tarns talk to you"));
    std::chrono::milliseconds total{0};
    for (const auto& step : thisYear)
        total += step.wait;
    EXPECT_EQ(total, 61000ms);

    const auto elsewhere = ShowNewYearNotificationCommand::steps(2026, 2027, std::nullopt);
    EXPECT_EQ(elsewhere[17].message, kSnowman + QStringLiteral(" It’s 2026 somewhere…"));
    EXPECT_EQ(elsewhere[25].message, QStringLiteral("🎁 Happy New Year! 🎁"));
    EXPECT_EQ(ShowNewYearNotificationCommand::steps(2026, 2026, QString())[25].message,
              QStringLiteral("🎁 Happy New Year ! 🎁"));
}

TEST(NewYearGreetingTest, ShowPutsEveryMessageOnTheMonitorInOrder) {
    JobMonitor monitor;
    std::vector<QString> seen;
    const auto steps = ShowNewYearNotificationCommand::steps(2026, 2026, std::nullopt);
    std::vector<std::chrono::milliseconds> waits;
    ShowNewYearNotificationCommand::show(monitor, steps, [&](std::chrono::milliseconds wait) {
        seen.push_back(monitor.progressMessage().value_or(QString()));
        waits.push_back(wait);
    });
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t index = 0; index < steps.size(); ++index) {
        EXPECT_EQ(seen[index], steps[index].message);
        EXPECT_EQ(waits[index], steps[index].wait);
    }
    EXPECT_EQ(monitor.state(), JobMonitorState::inProgress);
}

class NewYearGreetingInATabTest : public tarn::test::GitRunTest {};

// Scheduled on a tab, the greeting is the job its status bar shows; a cancel (the user's, or the queue's at
// quit) ends it at once rather than after the rest of its minute.
TEST_F(NewYearGreetingInATabTest, TheStatusBarShowsItAndACancelEndsIt) {
    TarnWindowController tab;
    ShowNewYearNotificationCommand::execute(tab, 2026);
    const std::shared_ptr<JobQueue>& queue = tab.jobQueue();
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        const std::shared_ptr<Job> shown = queue->activeJob();
        return shown && shown->name() == ShowNewYearNotificationCommand::jobName() &&
               shown->monitor().progressMessage() == QStringLiteral("🎉");
    }));
    queue->activeJob()->monitor().cancel();
    EXPECT_TRUE(tarn::test::waitUntil([&] { return !queue->hasRunningJobs(); }, std::chrono::seconds(10)));
}

} // namespace
