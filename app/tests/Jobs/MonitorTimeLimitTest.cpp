/*
 * Checks that a MonitorTimeLimit cancels its monitor once the limit has passed, and leaves it
 * alone when destroyed earlier.
 */
#include <atomic>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "GitRunSupport.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/MonitorTimeLimit.h"

namespace {

using namespace std::chrono_literals;

TEST(MonitorTimeLimitTest, CancelsTheMonitorOnceTheLimitHasPassed) {
    const auto monitor = JobMonitor::create();
    // The action holds its own share of the counter, so the counter lives as long as the action
    // does.
    auto canceled = std::make_shared<std::atomic<int>>(0);
    monitor->setCancelationAction([canceled] { ++*canceled; });
    const MonitorTimeLimit limit(monitor, 20ms);
    ASSERT_TRUE(tarn::test::eventually([&] { return limit.expired(); }));
    // Read without a further wait: once expired gives true, the cancel must already have run its
    // action.
    EXPECT_EQ(canceled->load(), 1);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
}

TEST(MonitorTimeLimitTest, EndingBeforeTheLimitLeavesTheMonitorAlone) {
    const auto monitor = JobMonitor::create();
    auto canceled = std::make_shared<std::atomic<int>>(0);
    monitor->setCancelationAction([canceled] { ++*canceled; });
    {
        // Far beyond any test: the destructor must end the watch without waiting for it.
        const MonitorTimeLimit limit(monitor, std::chrono::hours(1));
        EXPECT_FALSE(limit.expired());
    }
    EXPECT_EQ(canceled->load(), 0);
    EXPECT_EQ(monitor->state(), JobMonitorState::inProgress);
}

} // namespace
