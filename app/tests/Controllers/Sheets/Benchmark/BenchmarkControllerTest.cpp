// The benchmark sheet on a repository tab in a real window on the offscreen platform: its states before,
// during and after a run of the real benchmark, the colours of its thresholds, copying the report, and
// cancel.

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "Commands/ShowRepositoryBenchmark.h"
#include "Controllers/Sheets/Benchmark/BenchmarkController.h"
#include "DrawnText.h"
#include "RepositoryTabFixture.h"
#include "Services/Theme.h"

namespace {

using tarn::test::waitUntil;
using Shade = BenchmarkController::Shade;

// The low limit belongs to the middle band and the high limit to the outer one: with 0.3 and 0.6,
// 0.29 gets the shade for below, 0.3 and 0.59 are yellow, and 0.6 gets the shade for above.
TEST(BenchmarkThresholdTest, ColoursByTheLimits) {
    struct Case {
        // Empty stands for a value that was not measured. It gets the secondary shade whatever the
        // limits are.
        std::optional<double> value;
        Shade below;
        Shade above;
        double low;
        double high;
        Shade expected;
    };
    // The last rows swap the two shades for values where more is better: with 30 and 80, 29.9 is
    // red and 80 is green. The middle band stays yellow in both directions.
    const Case cases[] = {
        {0.29, Shade::green, Shade::red, 0.3, 0.6, Shade::green},
        {0.3, Shade::green, Shade::red, 0.3, 0.6, Shade::yellow},
        {0.59, Shade::green, Shade::red, 0.3, 0.6, Shade::yellow},
        {0.6, Shade::green, Shade::red, 0.3, 0.6, Shade::red},
        {0.249, Shade::green, Shade::red, 0.25, 0.5, Shade::green},
        {0.25, Shade::green, Shade::red, 0.25, 0.5, Shade::yellow},
        {0.5, Shade::green, Shade::red, 0.25, 0.5, Shade::red},
        // System latency's limits are as stored, in seconds: any real latency is green.
        {3.0, Shade::green, Shade::red, 70.0, 100.0, Shade::green},
        {29.9, Shade::red, Shade::green, 30.0, 80.0, Shade::red},
        {30.0, Shade::red, Shade::green, 30.0, 80.0, Shade::yellow},
        {79.9, Shade::red, Shade::green, 30.0, 80.0, Shade::yellow},
        {80.0, Shade::red, Shade::green, 30.0, 80.0, Shade::green},
        {std::nullopt, Shade::red, Shade::green, 30.0, 80.0, Shade::secondary},
    };
    // The -1 only stands in for an empty value in the failure message and takes no part in the
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(BenchmarkController::thresholdShade(c.value, c.below, c.above, c.low, c.high), c.expected)
            << c.value.value_or(-1);
}

// Opens a tab on a repository with a single commit and shows the benchmark sheet on it, so that
// each test starts from a sheet that has not run yet.
class BenchmarkControllerTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        const std::string repo = init_repository("repo");
        commit_file(repo, "a.txt", "1\n", "one");
        tab_ = &open(repo);
        sheet_ = ShowRepositoryBenchmark::show(controller(*tab_), tab_);
        // A failed assertion here keeps the test body from running, so the tests can dereference
        // sheet_ without a check of their own.
        ASSERT_TRUE(sheet_);
    }
    void TearDown() override {
        // A job that is still running is waited for before the sheet and then the repository
        // fixture go away. The check is an EXPECT, so that the clean-up below still happens after
        // a timeout. After a cancel there is no active job, and a test that cancels has to wait
        // for the job itself.
        if (sheet_ && sheet_->activeJob()) {
            EXPECT_TRUE(waitUntil([&] { return sheet_->activeJob()->status() == Job::Status::finished; }));
        }
        sheet_.reset();
        RepositoryTabFixture::TearDown();
    }
    Window* tab_ = nullptr;
    std::shared_ptr<BenchmarkController> sheet_;
};

TEST_F(BenchmarkControllerTest, ARunGoesFromStartToTheScoreAndCopiesItsReport) {
    BenchmarkController& sheet = *sheet_;
    EXPECT_TRUE(sheet.measurementsContainer->isHidden());
    EXPECT_TRUE(sheet.refreshButton->isHidden());
    EXPECT_TRUE(sheet.cancelButton->isHidden());
    EXPECT_EQ(sheet.submitButton().text(), "Close");

    // Nothing to copy before a run has succeeded: the clipboard stays as it was.
    QGuiApplication::clipboard()->setText("before");
    // Calls the label's click handler directly, because the label can't be clicked while it is
    // hidden.
    sheet.referenceTextFieldClicked(*sheet.copyReportUrlLabel);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    sheet.startButton->click();
    // These checks follow the click with no wait between, so the sheet must switch to its running
    // state within the click itself.
    EXPECT_TRUE(sheet.startButton->isHidden());
    EXPECT_FALSE(sheet.measurementsContainer->isHidden());
    EXPECT_EQ(sheet.scoreTextField->text(), "--");
    EXPECT_TRUE(sheet.refreshButton->isHidden());
    ASSERT_TRUE(sheet.activeJob());
    EXPECT_EQ(sheet.activeJob()->name(), "Benchmark repo");
    // The report appears only when a run has succeeded, which makes it the signal to wait for. The
    // limit is long because the real benchmark runs here.
    ASSERT_TRUE(waitUntil([&] { return sheet.benchmarkLog().has_value(); }, std::chrono::seconds(120)));

    EXPECT_EQ(sheet.benchmarkProgressIndicator->value(), 100);
    // The times differ from machine to machine, so only the unit at the end of each text is
    // checked.
    for (QLabel* field : {sheet.systemLatencyTextField.data(), sheet.statusTextField.data(),
                          sheet.referencesTextField.data(), sheet.revisionsTextField.data()})
        EXPECT_TRUE(field->text().endsWith("s")) << field->text().toStdString();
    EXPECT_NE(sheet.scoreTextField->text(), "--");
    EXPECT_FALSE(sheet.refreshButton->isHidden());
    EXPECT_FALSE(sheet.copyReportUrlLabel->isHidden());
    // Drawn as a link, underlined in the link colour, before the mouse has come over it.
    EXPECT_FALSE(sheet.copyReportUrlLabel->isHovered());
    ASSERT_TRUE(waitUntil([&] { return sheet.copyReportUrlLabel->textRect().width() > 20; }));
    // Letters give only short runs of the link colour, so a run of four fifths of the text's width
    // must be the underline: for a text 100 pixels wide, at least 80.
    EXPECT_GE(tarn::test::drawnIn(sheet.copyReportUrlLabel->grab().toImage(),
                                  Theme::shared().hyperlinkTextColor.resolve(sheet.copyReportUrlLabel))
                  .longestRun,
              sheet.copyReportUrlLabel->textRect().width() * 4 / 5);
    EXPECT_FALSE(sheet.scoreProgressIndicator->isHidden());
    EXPECT_EQ(sheet.activeJob()->monitor().state(), JobMonitorState::succeeded);

    sheet.referenceTextFieldClicked(*sheet.copyReportUrlLabel);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *sheet.benchmarkLog());
    EXPECT_TRUE(sheet.benchmarkLog()->startsWith("System latency:\n"));

    // Run again: the display starts over, the finished run keeps its outcome, the report stays until the
    // new run has one.
    const std::shared_ptr<Job> first = sheet.activeJob();
    const QString firstLog = *sheet.benchmarkLog();
    sheet.refreshButton->click();
    EXPECT_NE(sheet.activeJob(), first);
    EXPECT_EQ(first->monitor().state(), JobMonitorState::succeeded);
    EXPECT_TRUE(sheet.refreshButton->isHidden());
    EXPECT_EQ(sheet.scoreTextField->text(), "--");
    EXPECT_EQ(*sheet.benchmarkLog(), firstLog);
    const std::shared_ptr<Job> second = sheet.activeJob();
    ASSERT_TRUE(
        waitUntil([&] { return second->status() == Job::Status::finished; }, std::chrono::seconds(120)));
    // The job can be finished before the sheet has reacted to it, so the button is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !sheet.refreshButton->isHidden(); }));
}

TEST_F(BenchmarkControllerTest, CancelCancelsTheRunningJob) {
    BenchmarkController& sheet = *sheet_;
    sheet.startButton->click();
    // Cancelling makes the sheet let go of its job, so the test keeps its own reference to follow
    // the job to its end.
    const std::shared_ptr<Job> job = sheet.activeJob();
    ASSERT_TRUE(job);
    sheet.cancelAction();
    EXPECT_FALSE(sheet.activeJob());
    EXPECT_EQ(sheet.result.kind(), TarnSheetResult::Kind::cancel);
    // Cancelling only asks the job to stop, and the job may run on for a while. TearDown no longer
    // finds it through the sheet, so it has to finish here, before the repository is removed.
    ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }, std::chrono::seconds(120)));
    EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
    EXPECT_FALSE(sheet.benchmarkLog());
}

} // namespace
