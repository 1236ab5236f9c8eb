#include <atomic>
#include <thread>

#include <QThread>

#include "AppTestSupport.h"
#include "Platform/MainThread.h"
#include "Platform/NotificationCenter.h"

namespace {

using tarn::test::waitUntil;

bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(NotificationCenterTest, APostOnTheMainThreadReachesObserversOfThatNameAtOnce) {
    NotificationCenter center;
    std::vector<QVariant> heard;
    int others = 0;
    const ObserverToken token = center.addObserver(
        "diffContextSizeChanged", [&](const Notification& note) { heard.push_back(note.object); });
    const ObserverToken other = center.addObserver("diffFontChanged", [&](const Notification&) { ++others; });
    center.post("diffContextSizeChanged", nullptr, 5);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].toInt(), 5);
    EXPECT_EQ(others, 0);
}

TEST(NotificationCenterTest, AnObserverOfOneSenderHearsOnlyThatSender) {
    NotificationCenter center;
    int mine = 0;
    int any = 0;
    const int controller = 0;
    const int otherController = 0;
    const ObserverToken own =
        center.addObserver("repositoryStatusUpdated", &controller, [&](const Notification&) { ++mine; });
    const ObserverToken all =
        center.addObserver("repositoryStatusUpdated", [&](const Notification&) { ++any; });
    center.post("repositoryStatusUpdated", &otherController);
    center.post("repositoryStatusUpdated", &controller);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(any, 2);
}

TEST(NotificationCenterTest, APostFromAnotherThreadIsDeliveredOnTheMainThread) {
    NotificationCenter center;
    std::atomic<int> delivered{0};
    std::atomic<bool> allOnMain{true};
    std::atomic<bool> postingThreadHeard{false};
    const ObserverToken main = center.addObserver("workspaceDidChange", [&](const Notification&) {
        allOnMain = allOnMain && onMainThread();
        ++delivered;
    });
    const ObserverToken direct = center.addObserver(
        "workspaceDidChange", [&](const Notification&) { postingThreadHeard = !onMainThread(); },
        NotificationCenter::Delivery::postingThread);
    std::thread([&] { center.post("workspaceDidChange"); }).join();
    EXPECT_TRUE(postingThreadHeard);
    EXPECT_EQ(delivered, 0);
    ASSERT_TRUE(waitUntil([&] { return delivered.load() == 1; }));
    EXPECT_TRUE(allOnMain);
}

TEST(NotificationCenterTest, ADestroyedTokenStopsDeliveryAlsoOfQueuedNotifications) {
    NotificationCenter center;
    int heard = 0;
    std::optional<ObserverToken> token =
        center.addObserver("welcomeCompleted", [&](const Notification&) { ++heard; });
    std::thread([&] { center.post("welcomeCompleted"); }).join();
    token.reset();
    center.post("welcomeCompleted");
    // Let the queued delivery run: a marker queued after it shows that the loop got past it.
    bool marker = false;
    runOnMain([&] { marker = true; });
    ASSERT_TRUE(waitUntil([&] { return marker; }));
    EXPECT_EQ(heard, 0);
}

TEST(NotificationCenterTest, AnObserverMayUnregisterAnotherDuringDelivery) {
    NotificationCenter center;
    int second = 0;
    ObserverToken secondToken;
    const ObserverToken first =
        center.addObserver("fileListModeChanged", [&](const Notification&) { secondToken.reset(); });
    secondToken = center.addObserver("fileListModeChanged", [&](const Notification&) { ++second; });
    center.post("fileListModeChanged");
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(secondToken.isActive());
}

TEST(MainThreadTest, WorkHandedOverFromAThreadRunsOnTheMainThread) {
    EXPECT_TRUE(isMainThread());
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_FALSE(isMainThread());
        runOnMain([&] {
            ranOnMain = isMainThread();
            done = true;
        });
    });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_TRUE(ranOnMain);
}

// A view may outlive the store whose changes it follows: its token then stops and lets go quietly.
TEST(NotificationCenterTest, ATokenThatOutlivesItsCentreIsInactiveAndLetsGoQuietly) {
    ObserverToken token;
    int heard = 0;
    {
        NotificationCenter center;
        token = center.addObserver("contextSize", [&](const Notification&) { ++heard; });
        EXPECT_TRUE(token.isActive());
        center.post("contextSize");
    }
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(token.isActive());
    token.reset();
    EXPECT_FALSE(token.isActive());
}

TEST(MainThreadTest, RunOnMainAndWaitGivesBackTheResult) {
    EXPECT_EQ(runOnMainAndWait([] { return 7; }), 7);
    std::atomic<int> answer{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        answer = runOnMainAndWait([] { return isMainThread() ? 42 : -1; }).value_or(0);
        finished = true;
    });
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(answer, 42);
}

} // namespace
