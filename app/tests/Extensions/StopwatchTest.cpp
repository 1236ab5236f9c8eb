/*
 * Tests how elapsed times are measured, judged slow, formatted and written to the log. Start times
 * are set in the past, so slow steps need no sleeping. LogCapture collects the lines for the
 * checks on level, function and text.
 */
#include <thread>

#include "AppTestSupport.h"
#include "Extensions/Stopwatch.h"

namespace {

// The marker takes one column and the number is right-aligned in four. 12345 needs five, so it
// widens the line rather than being cut. Without the last argument the marker is a blank.
TEST(StopwatchTest, FormatsTheMarkerAndFourColumnsOfMilliseconds) {
    EXPECT_EQ(Stopwatch::format(35, "bt OpenRepositoryGitCommand", true),
              "*  35 bt OpenRepositoryGitCommand");
    EXPECT_EQ(Stopwatch::format(7, "step", false), "    7 step");
    EXPECT_EQ(Stopwatch::format(12345, "step", true), "*12345 step");
    EXPECT_EQ(Stopwatch::format(1000, "step", false), " 1000 step");
    EXPECT_EQ(Stopwatch::format(0, "rescan"), "    0 rescan");
}

// The limits belong to the slow side: 200 ms counts on the main thread, 2000 ms elsewhere.
TEST(StopwatchTest, OnlySlowStepsAreTraced) {
    EXPECT_FALSE(Stopwatch::isSlow(199, true));
    EXPECT_TRUE(Stopwatch::isSlow(200, true));
    EXPECT_FALSE(Stopwatch::isSlow(1999, false));
    EXPECT_TRUE(Stopwatch::isSlow(2000, false));
}

TEST(StopwatchTest, ElapsedTimeCountsFromTheStart) {
    const Stopwatch watch("step", Stopwatch::Clock::now() - std::chrono::milliseconds(2500));
    EXPECT_GE(watch.elapsedMilliseconds(), 2500);
    // The wide upper bound leaves room for a busy machine.
    EXPECT_LT(watch.elapsedMilliseconds(), 2500 + 60'000);
}

TEST(StopwatchTest, TracesASlowStepAtDebugLevelUnderItsFunctionName) {
    tarn::test::LogCapture log;
    const Stopwatch watch("RefreshRepositoryDataGitCommand",
                          Stopwatch::Clock::now() - std::chrono::seconds(3));
    // Off the main thread the threshold is 2,000 ms.
    std::thread([&] { watch.traceElapsedTime(); }).join();
    const auto lines = log.linesContaining("RefreshRepositoryDataGitCommand");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::debug);
    EXPECT_EQ(lines[0].function, "traceElapsedTime");
    // A blank marker, then the first of four digits: a value such as 3000 ms, measured off the
    // main thread.
    EXPECT_EQ(lines[0].text.substr(0, 2), " 3");
    EXPECT_NE(lines[0].file.find("Stopwatch.cpp"), std::string::npos);
}

TEST(StopwatchTest, LogElapsedAlwaysWritesAnInfoLine) {
    tarn::test::LogCapture log;
    // Just started, so far below the threshold for tracing, yet logElapsed must still write its
    // line.
    const Stopwatch watch("bt CreateCommitIteratorGitCommand");
    watch.logElapsed();
    const auto lines = log.linesContaining("bt CreateCommitIteratorGitCommand");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::info);
    EXPECT_EQ(lines[0].function, "logElapsed");
    // Measured on the main thread.
    EXPECT_EQ(lines[0].text.front(), '*');
}

} // namespace
