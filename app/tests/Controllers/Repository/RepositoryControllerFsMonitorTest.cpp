/*
 * Checks how a repository tab turns file-system change reports into refreshes of its model. A
 * report's change flags and path count first become a set of subdomains to read; a selected tab
 * schedules that read at once, while an unselected one collects the set until it is selected
 * again. Most tests call the controller directly, with a monitor that only logs watch and unwatch
 * or with no watching at all. The last test lets the real monitor deliver reports through
 * registered observers, so teardown must unregister those before the controller goes away.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Extensions/Bt/FsMonitor.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "RefreshControllerSupport.h"

using tarn::test::TestRepositoryController;
using tarn::test::waitUntil;

namespace {

// A monitor that only records what it is told.
class RecordingMonitor : public FsMonitor {
public:
    RecordingMonitor()
        : FsMonitor(BtFsMonitor{}) {}
    GitResult<> watch(const GitModule&, const QString&) override { return record("watch"); }
    GitResult<> unwatch(const GitModule&) override { return record("unwatch"); }

    // Returns a copy made under the lock, so a test can poll and compare the log while record may
    // still be appending from another thread.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    // Logs the call and reports success, so the controller carries on as if the watch had really
    // been set up or removed.
    GitResult<> record(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        return {};
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class MonitoredController : public TestRepositoryController {
public:
    using TestRepositoryController::TestRepositoryController;

    // Not owned. While it is null, fsMonitor() falls back to the shared monitor, which is what the
    // test with outside commits relies on.
    FsMonitor* monitor = nullptr;
    bool visible = true;
    std::vector<QStringList> fileRefreshes;

protected:
    FsMonitor* fsMonitor() const override { return monitor ? monitor : FsMonitor::shared(); }
    bool isWindowVisible() const override { return visible; }
    // Only notes the paths and computes nothing, so a status that appears in a test must come from
    // a full read and not from this per-file route.
    void refreshFileStatus(const QStringList& paths) override { fileRefreshes.push_back(paths); }
};

// The window manager's side of delivery: the one tab, shown in no main window.
class OneTab : public FsMonitorObservers {
public:
    explicit OneTab(FsMonitorObserver* tab)
        : tab_(tab) {}
    FsMonitorObserver* mainWindowObserver() const override { return nullptr; }
    std::vector<FsMonitorObserver*> observers() const override { return {tab_}; }

private:
    // Not owned. The observers have to be unregistered before the controller is destroyed, which
    // TearDown does first.
    FsMonitorObserver* tab_;
};

// Builds count distinct names, f0, f1, f2 for 3, and an empty list for 0. The files need not
// exist, since the tests look only at the names and their number.
QStringList pathList(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(QStringLiteral("f%1").arg(i));
    return paths;
}

// Pins the mapping by raw value. Flags combine by union: HEAD alone gives 0x421, and HEAD with
// INDEX gives 0x6421, which is 0x421 | 0x6000.
TEST(RepositoryControllerChanges, ChangeKindsMapToTheModelPartsToRead) {
    struct Case {
        uint32_t changes;
        int paths;
        Subdomain::RawValue expected;
    };
    // For WORKTREE alone the path count decides. From 1 to 1000 paths the result is empty, because
    // the files are refreshed one by one; 1001 paths are too many for that, and 0 paths name
    // nothing to refresh, so both give 0x6000. INDEX asks for 0x6000 whatever the count, as the
    // row with 3 paths shows.
    const Case cases[] = {
        {BT_FS_CHANGE_CONFIG, 0, 0x1C0},
        {BT_FS_CHANGE_HEAD, 0, 0x421},
        {BT_FS_CHANGE_REFS, 0, 0x42D},
        {BT_FS_CHANGE_REFTABLE, 0, 0x42D},
        {BT_FS_CHANGE_OPERATION_STATE, 0, 0x2000},
        {BT_FS_CHANGE_HEAD | BT_FS_CHANGE_INDEX, 0, 0x6421},
        {BT_FS_CHANGE_WORKTREE, 1001, 0x6000},
        {BT_FS_CHANGE_WORKTREE, 1000, 0},
        {BT_FS_CHANGE_WORKTREE, 0, 0x6000},
        {BT_FS_CHANGE_INDEX | BT_FS_CHANGE_WORKTREE, 3, 0x6000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepositoryController::subdomainForChanges(c.changes, c.paths).rawValue(), c.expected)
            << "changes " << c.changes << " paths " << c.paths;
}

class RepositoryControllerFsMonitorTest : public tarn::test::GitRunTest {
protected:
    // Loads nothing into the model: repositoryData() stays null until a test causes a refresh, and
    // several tests use that to prove that a read took place.
    void SetUp() override {
        GitRunTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        const auto opened = tarn::test::openRepository(repo_);
        controller_ = std::make_shared<MonitoredController>(opened.module, opened.store, &center_);
        controller_->repositoryRefresh().setUserDefaults(&defaults());
    }
    // The order matters: first no new reports can arrive, then running jobs finish, and only then
    // are the controller and the base fixture's resources released.
    void TearDown() override {
        FsMonitor::setObservers(nullptr);
        waitForIdle();
        controller_.reset();
        GitRunTest::TearDown();
    }

    // The null check covers a SetUp that failed early, since gtest still calls TearDown then. Once
    // the queue is idle, events still pending on this thread are processed, so their effects are
    // visible to the caller.
    void waitForIdle() {
        if (controller_) {
            EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        }
        QCoreApplication::processEvents();
    }

    // This and the monitor are declared before the controller, which holds plain pointers to them,
    // so they are destroyed after it.
    NotificationCenter center_;
    RecordingMonitor monitor_;
    std::string repo_;
    std::shared_ptr<MonitoredController> controller_;
};

TEST_F(RepositoryControllerFsMonitorTest, WatchesOnlyWhileVisibleAndOncePerStart) {
    controller_->monitor = &monitor_;
    // Stopping before any start, and starting while hidden, must leave no trace in the log; the
    // exact comparison at the end covers both.
    controller_->stopFsMonitor();
    controller_->visible = false;
    controller_->startFsMonitor();
    EXPECT_FALSE(controller_->isFsMonitorActive());

    controller_->visible = true;
    controller_->startFsMonitor();
    controller_->startFsMonitor();
    EXPECT_TRUE(controller_->isFsMonitorActive());
    // Suspending already ends the watch, so the stop that follows must not add a second unwatch.
    controller_->suspendFsMonitor();
    controller_->stopFsMonitor();
    EXPECT_FALSE(controller_->isFsMonitorActive());
    // The active flag changes at once, but the monitor may be told later, so the log is polled
    // before it is compared.
    EXPECT_TRUE(waitUntil([&] { return monitor_.events().size() == 2; }));
    EXPECT_EQ(monitor_.events(), (std::vector<std::string>{"watch", "unwatch"}));
}

// No refresh runs before this, so data and status can only come from the reads that starting and
// resuming cause. The empty invalidated set shows that nothing is left to read.
TEST_F(RepositoryControllerFsMonitorTest, ResumingReadsEverythingMissedWhileUnwatched) {
    controller_->monitor = &monitor_;
    controller_->startFsMonitor();
    controller_->suspendFsMonitor();
    controller_->resumeFsMonitor();
    waitForIdle();
    EXPECT_TRUE(controller_->isFsMonitorActive());
    EXPECT_NE(controller_->repositoryData(), nullptr);
    EXPECT_NE(controller_->repositoryStatus(), nullptr);
    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
}

TEST_F(RepositoryControllerFsMonitorTest, FewChangedFilesAreRecomputedOneByOne) {
    controller_->gitDirectoryDidChange(BT_FS_CHANGE_INDEX | BT_FS_CHANGE_WORKTREE, pathList(3));
    ASSERT_EQ(controller_->fileRefreshes.size(), 1u);
    EXPECT_EQ(controller_->fileRefreshes[0], pathList(3));
    waitForIdle();
    // The recorded file refresh computes no status; this one comes from the 0x6000 read that the
    // INDEX flag adds to the same report.
    EXPECT_NE(controller_->repositoryStatus(), nullptr);

    // One path above the limit of 1000, so the count of file refreshes stays at 1 and a full read
    // takes over.
    controller_->gitDirectoryDidChange(BT_FS_CHANGE_WORKTREE, pathList(1001));
    EXPECT_EQ(controller_->fileRefreshes.size(), 1u);
    waitForIdle();
}

TEST_F(RepositoryControllerFsMonitorTest, HiddenTabKeepsReportsAndRefreshesWhenSelected) {
    controller_->selected = false;
    controller_->gitDirectoryDidChange(BT_FS_CHANGE_HEAD, {});
    controller_->gitDirectoryDidChange(BT_FS_CHANGE_WORKTREE, pathList(2));
    EXPECT_FALSE(controller_->jobQueue()->hasRunningJobs());
    EXPECT_TRUE(controller_->fileRefreshes.empty());
    // HEAD contributes 0x421. The two worktree paths would map to nothing in a selected tab, but
    // here no file refresh runs, so the full 0x6000 is kept in its place: 0x421 | 0x6000 = 0x6421.
    EXPECT_EQ(controller_->deferredSubdomains().rawValue(), 0x6421);
    EXPECT_EQ(controller_->repositoryData(), nullptr);

    controller_->selected = true;
    controller_->tabDidBecomeSelected();
    waitForIdle();
    EXPECT_TRUE(controller_->deferredSubdomains().isEmpty());
    EXPECT_NE(controller_->repositoryData(), nullptr);
    EXPECT_NE(controller_->repositoryStatus(), nullptr);
}

// The real monitor: commits and branches made by git from outside reach the tab's model, also while
// the tab is not selected, once it is selected again.
TEST_F(RepositoryControllerFsMonitorTest, OutsideCommitsAndBranchesReachTheModel) {
    if (!FsMonitor::shared())
        GTEST_SKIP() << "no file-system monitor on this machine";
    FsMonitor::setObservers(std::make_shared<OneTab>(controller_.get()));
    // Loads the model before watching starts, so there is a baseline object that later reads can
    // be told apart from.
    controller_->refresh(Subdomain::all, std::nullopt, true);
    waitForIdle();
    controller_->startFsMonitor();
    ASSERT_TRUE(controller_->isFsMonitorActive());
    const auto first = controller_->repositoryData();
    ASSERT_NE(first, nullptr);

    commit_file(repo_, "b.txt", "2", "second");
    // Each read installs a new data object, so a changed pointer means the commit arrived. Waiting
    // for idle as well keeps late jobs from replacing the object that is taken as the next
    // baseline.
    EXPECT_TRUE(waitUntil([&] {
        return controller_->repositoryData() != first && !controller_->jobQueue()->hasRunningJobs();
    }));
    const auto afterCommit = controller_->repositoryData();

    controller_->selected = false;
    git(repo_, {"branch", "topic"});
    // A non-empty deferred set proves that the report was delivered; only then does the unchanged
    // model show that the hidden tab held it back.
    EXPECT_TRUE(waitUntil([&] { return !controller_->deferredSubdomains().isEmpty(); }));
    EXPECT_EQ(controller_->repositoryData(), afterCommit);

    controller_->selected = true;
    controller_->tabDidBecomeSelected();
    waitForIdle();
    EXPECT_NE(controller_->repositoryData(), afterCommit);
    controller_->stopFsMonitor();
}

} // namespace
