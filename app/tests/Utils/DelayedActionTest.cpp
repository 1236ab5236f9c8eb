/*
 * Checks when a DelayedAction runs its callback: after a burst, under throttling, on demand, after
 * its owner is gone, and around menus and nested event loops. Everything happens on one thread,
 * where a delayed run needs a turning event loop, so the tests alternate requests with runFor(),
 * waitUntil() or a nested exec(). The callbacks write to locals of the test by reference, so no
 * run may remain pending when a test ends.
 */
#include <chrono>
#include <thread>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "AppTestSupport.h"
#include "Utils/DelayedAction.h"

namespace {

using namespace std::chrono_literals;
using tarn::test::waitUntil;

// Runs the event loop for a while.
void runFor(std::chrono::milliseconds duration) {
    // The condition never holds, so the wait lasts for the whole duration.
    waitUntil([] { return false; }, duration);
}

TEST(DelayedActionTest, ABurstOfRequestsRunsOnceWithTheLastValue) {
    std::vector<int> runs;
    QElapsedTimer sinceLast;
    qint64 quietTime = -1;
    auto action = DelayedAction<int>::create(0.3, [&](const int& value) {
        runs.push_back(value);
        quietTime = sinceLast.elapsed();
    });
    for (int value = 1; value <= 10; ++value) {
        action->schedule(value);
        // Restarted after each request, so the callback measures the time since the last one. The
        // burst takes about 100 ms, well within the 300 ms delay, so nothing should run during it.
        sinceLast.start();
        runFor(10ms);
    }
    EXPECT_TRUE(action->isPending());
    ASSERT_TRUE(waitUntil([&] { return !runs.empty(); }));
    runFor(100ms);
    EXPECT_EQ(runs, std::vector<int>{10});
    // Leaves 10 ms for timer inaccuracy below the 300 ms delay.
    EXPECT_GE(quietTime, 290);
    EXPECT_FALSE(action->isPending());
    EXPECT_EQ(action->parameter(), 10) << "the value is kept after the run";
}

TEST(DelayedActionTest, ThrottlingRunsOncePerDelayWithTheNewestValue) {
    std::vector<int> runs;
    auto action = DelayedAction<int>::create(0.2, [&](const int& value) { runs.push_back(value); });
    QElapsedTimer clock;
    clock.start();
    int value = 0;
    while (clock.elapsed() < 700) {
        // Replaces the pending value but leaves its timer alone. Calling schedule() every 50 ms
        // would keep restarting the 200 ms delay, and nothing would run in this loop.
        action->scheduleUnlessPending(++value);
        runFor(50ms);
    }
    // A pending request keeps the action alive by itself, so without this it could still write to
    // runs after the test has returned.
    action->cancel();
    // About three delays of 200 ms fit into 700 ms; the bounds allow one run either way.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_LE(runs.size(), 4u);
    for (size_t index = 1; index < runs.size(); ++index)
        EXPECT_GT(runs[index], runs[index - 1]);
    EXPECT_GT(runs.front(), 1) << "a later request replaced the pending value";
}

TEST(DelayedActionTest, PerformNowAndCancelDropThePendingRun) {
    int runs = 0;
    auto action = DelayedAction<>::create(0.05, [&](const std::monostate&) { ++runs; });
    action->cancel();
    EXPECT_FALSE(action->isPending());
    action->schedule();
    // Runs the callback before returning, as the count is checked without turning the event loop.
    // The wait of three delays then shows that the scheduled run is gone.
    action->performNow();
    EXPECT_EQ(runs, 1);
    runFor(150ms);
    EXPECT_EQ(runs, 1);

    action->schedule();
    action->cancel();
    runFor(150ms);
    EXPECT_EQ(runs, 1);
}

TEST(DelayedActionTest, APendingRequestOutlivesItsOwner) {
    int runs = 0;
    std::weak_ptr<DelayedAction<int>> watched;
    {
        auto action = DelayedAction<int>::create(0.02, [&](const int&) { ++runs; });
        // A weak pointer observes the action without keeping it alive, so after the block only the
        // pending request can.
        watched = action;
        action->schedule(1);
    }
    EXPECT_FALSE(watched.expired()) << "the pending request keeps it alive";
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    EXPECT_TRUE(waitUntil([&] { return watched.expired(); }));
}

TEST(DelayedActionTest, DoesNotRunInsideAMenusOwnLoop) {
    QWidget window;
    window.show();
    int runs = 0;
    // Stays -1 if the timer below never fires, so the check for 0 can't pass by accident.
    int runsWhileMenuOpen = -1;
    auto action = DelayedAction<>::create(0.02, [&](const std::monostate&) { ++runs; });
    QMenu menu(&window);
    menu.addAction("Item");
    action->schedule();
    // Fires inside the menu's own loop, ten delays after the request, and closes the menu so that
    // exec() returns.
    QTimer::singleShot(200, &menu, [&] {
        runsWhileMenuOpen = runs;
        menu.close();
    });
    menu.exec(QPoint(10, 10));
    EXPECT_EQ(runsWhileMenuOpen, 0);
    EXPECT_TRUE(waitUntil([&] { return runs == 1; }));
}

TEST(DelayedActionTest, DoesNotRunWhileAMenuOpenedAfterTheRequestIsUp) {
    QWidget window;
    window.show();
    int runs = 0;
    auto action = DelayedAction<>::create(0.02, [&](const std::monostate&) { ++runs; });
    QMenu menu(&window);
    menu.addAction("Item");
    action->schedule();
    // Unlike exec(), popup() returns at once, so the open menu itself has to hold the run back
    // here, not a nested loop.
    menu.popup(QPoint(10, 10));
    runFor(150ms);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(action->isPending());
    menu.close();
    EXPECT_TRUE(waitUntil([&] { return runs == 1; }));

    // A request made while the popup is up (a filter field inside it) runs there.
    menu.popup(QPoint(10, 10));
    action->schedule();
    EXPECT_TRUE(waitUntil([&] { return runs == 2; }, 2s));
    menu.close();
}

// A drag's own loop is such a loop: QDrag::exec() blocks in a nested event loop until the drop.
TEST(DelayedActionTest, WaitsForAnEventLoopEnteredAfterTheRequest) {
    int runs = 0;
    auto action = DelayedAction<>::create(0.02, [&](const std::monostate&) { ++runs; });
    action->schedule();
    QEventLoop loop;
    int runsInsideLoop = -1;
    QTimer::singleShot(150, &loop, [&] {
        runsInsideLoop = runs;
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(runsInsideLoop, 0);
    EXPECT_TRUE(waitUntil([&] { return runs == 1; }));

    // Requested inside a loop, it runs inside that loop.
    int runsInside = -1;
    // A zero timer fires only once loop.exec() is running, which places the request inside the
    // loop. The count then goes from 1 to 2 before the loop quits.
    QTimer::singleShot(0, &loop, [&] { action->schedule(); });
    QTimer::singleShot(300, &loop, [&] {
        runsInside = runs;
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(runsInside, 2);
}

} // namespace
