// The benchmark's report and its run against a repository made by git: the layout of the report with its
// kept oddities (the swap-removal order of the measurements line, the total divided by five), progress in
// 42 steps ending at 100, and a cancel that ends the run as canceled.

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Git/Commands/Benchmark/Benchmark.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace {

TEST(BenchmarkReportTest, TheMeasurementsLineKeepsTheSwapRemovalOrder) {
    struct Case {
        std::vector<double> measurements;
        const char* line;
        const char* average;
    };
    const Case cases[] = {
        // Not run order, not sorted: the order the two swap-removals leave.
        {{0.012, 0.031, 0.013, 0.011, 0.014, 0.013, 0.012},
         "  Measurements (s): *0.031, 0.012, 0.013, 0.013, 0.012, 0.014, *0.011",
         "  Avg: 0.013s"},
        // Equal values: the first minimum and the first maximum go, the same value stands at both stars.
        {{0.005, 0.005, 0.005, 0.005, 0.005, 0.005, 0.005},
         "  Measurements (s): *0.005, 0.005, 0.005, 0.005, 0.005, 0.005, *0.005",
         "  Avg: 0.005s"},
    };
    for (const Case& c : cases) {
        const Benchmark::Trimmed trimmed = Benchmark::dropFastestAndSlowest(c.measurements);
        EXPECT_EQ(Benchmark::measurementsLine(trimmed), QString(c.line));
        double sum = 0;
        for (double value : trimmed.remaining)
            sum += value;
        EXPECT_EQ(Benchmark::averageLine(sum / 5.0), QString(c.average));
    }
}

TEST(BenchmarkReportTest, TheScoreDividesTheTotalOfFourByFive) {
    double score = 0;
    // System latency, status, references and revisions.
    const QStringList lines = Benchmark::summaryLines(0.020 + 0.100 + 0.050 + 0.300, &score);
    EXPECT_EQ(lines,
              (QStringList{"Total time: 0.470s", "Avg test time: 0.094s", "Score = 10 / 0.094: 106.383"}));
    EXPECT_EQ(QString::asprintf("%.1f", score), QString("106.4"));

    Benchmark::Context context;
    context.systemLatency = 1;
    context.statusBt = 100;
    context.revisionsBt = 100;
    context.references = 2;
    EXPECT_EQ(context.totalTime(), 3.0);
}

TEST(BenchmarkReportTest, ArgumentsPagesAndProgressTexts) {
    EXPECT_EQ(Benchmark::statusArguments(true).last(), QString("--untracked-files=no"));
    EXPECT_EQ(Benchmark::statusArguments(false),
              (QStringList{"--no-optional-locks", "status", "--porcelain", "-z", "--untracked-files=all"}));
    EXPECT_EQ(Benchmark::logArguments(false),
              (QStringList{"log", "HEAD", "--branches", "--remotes", "--tags", "--max-count=10000",
                           "--no-show-signature", "--date-order", "--pretty=format:%H%P", "--"}));
    EXPECT_TRUE(Benchmark::logArguments(true).contains("--topo-order"));
    for (const auto& [count, pages] :
         std::vector<std::pair<int64_t, int64_t>>{{10000, 1}, {10001, 2}, {0, 1}, {1, 1}})
        EXPECT_EQ(Benchmark::pageCount(count), pages) << count;
    EXPECT_EQ(Benchmark::progressMessage(100.0 / 42.0), QString("Benchmarking... 2%"));
    EXPECT_EQ(Benchmark::progressMessage(21 * 100.0 / 42.0), QString("Benchmarking... 50%"));
}

class BenchmarkRunTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        const std::string repo = init_repository("repo");
        commit_file(repo, "a.txt", "1\n", "one");
        commit_file(repo, "a.txt", "2\n", "two");
        git(repo, {"tag", "v1"});
        write_file("repo/untracked.txt", "new\n");
        module_ = OpenRepositoryGitCommand::execute(qpath("repo")).value();
    }
    std::shared_ptr<const GitModule> module_;
};

TEST_F(BenchmarkRunTest, ARunWritesTheReportAndEndsAtOneHundred) {
    auto monitor = JobMonitor::create();
    std::vector<BenchmarkResult> snapshots;
    const GitResult<BenchmarkResult> result = Benchmark::performBenchmark(
        *module_, false, *monitor, [&](const BenchmarkResult& r) { snapshots.push_back(r); }, defaults());
    ASSERT_TRUE(result) << result.error().description().toStdString();
    ASSERT_TRUE(result->benchmarkLog);
    ASSERT_TRUE(result->score);

    // Every report line in the order of the layout; the numbers as the format gives them.
    const QStringList lines = result->benchmarkLog->split('\n');
    const char* titles[] = {"System latency:",           "Reading changed files:",
                            "Reading changed files bt:", "Reading branches and tags:",
                            "Reading commits:",          "Reading commits bt:"};
    const QRegularExpression measurements(
        R"(^  Measurements \(s\): \*\d+\.\d{3}(, \d+\.\d{3}){5}, \*\d+\.\d{3}$)");
    const QRegularExpression average(R"(^  Avg: \d+\.\d{3}s$)");
    ASSERT_EQ(lines.size(), 6 * 4 - 1 + 4 + 1); // the last line is empty after the final "\n"
    for (int section = 0; section < 6; ++section) {
        const int first = section * 4 - (section == 0 ? 0 : 1);
        if (section > 0) {
            EXPECT_EQ(lines[first], QString());
        }
        const int title = section == 0 ? 0 : first + 1;
        EXPECT_EQ(lines[title], QString(titles[section]));
        EXPECT_TRUE(measurements.match(lines[title + 1]).hasMatch()) << lines[title + 1].toStdString();
        EXPECT_TRUE(average.match(lines[title + 2]).hasMatch()) << lines[title + 2].toStdString();
    }
    EXPECT_EQ(lines[23], QString());
    EXPECT_TRUE(lines[24].startsWith("Total time: "));
    EXPECT_TRUE(lines[25].startsWith("Avg test time: "));
    EXPECT_TRUE(lines[26].startsWith("Score = 10 / "));
    EXPECT_EQ(lines[27], QString());
    // Every report line went to the job's output too, in order (between the git runs' command lines).
    qsizetype position = 0;
    for (const QString& line : lines) {
        position = monitor->output().indexOf(line + '\n', position);
        EXPECT_GE(position, 0) << line.toStdString();
    }

    // 42 iteration snapshots and six section snapshots; the progress ends at exactly 100.
    EXPECT_EQ(snapshots.size(), 48u);
    EXPECT_EQ(snapshots.back().currentStep, 42);
    EXPECT_TRUE(snapshots.back().revisionsBt);
    EXPECT_EQ(monitor->progress(), std::optional<double>(100.0));
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
    EXPECT_EQ(*monitor->progressMessage(),
              QStringLiteral("Score: ") + QString::asprintf("%.1f", *result->score));
}

TEST_F(BenchmarkRunTest, ACancelEndsTheRunAsCanceledAfterTheRunningIteration) {
    auto monitor = JobMonitor::create();
    int64_t lastStep = 0;
    const GitResult<BenchmarkResult> result = Benchmark::performBenchmark(
        *module_, true, *monitor,
        [&](const BenchmarkResult& r) {
            lastStep = r.currentStep;
            if (r.currentStep == 9)
                monitor->cancel();
        },
        defaults());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), ResultError::Kind::canceled);
    EXPECT_EQ(lastStep, 9);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
    EXPECT_FALSE(monitor->output().contains("Score"));
}

} // namespace
