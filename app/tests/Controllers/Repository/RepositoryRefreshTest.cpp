#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Repository/RepositoryChangeWatcher.h"
#include "Controllers/Repository/RepositoryRefresh.h"
#include "Extensions/Bt/FsMonitor.h"
#include "FifoTestSupport.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "GitRunSupport.h"
#include "Platform/MainThread.h"
#include "Platform/NotificationCenter.h"
#include "RefreshControllerSupport.h"
#include "UI/NotificationNames.h"

using tarn::test::TestRepositoryController;
using tarn::test::waitUntil;

namespace {

// Holds the commit walk of a first load before its first fetch until opened; opened and gone with the test.
class HeldWalk {
public:
    HeldWalk() {
        CommitPageLoading::setBeforeStreamingFetch([state = state_](uint64_t) {
            std::unique_lock lock(state->mutex);
            state->arrived = true;
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    ~HeldWalk() {
        open();
        CommitPageLoading::setBeforeStreamingFetch(nullptr);
    }
    HeldWalk(const HeldWalk&) = delete;
    HeldWalk& operator=(const HeldWalk&) = delete;

    bool arrived() const {
        const std::lock_guard lock(state_->mutex);
        return state_->arrived;
    }
    void open() {
        const std::lock_guard lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool arrived = false;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A tab its window shows, so that its changes can be watched.
class ShownController : public TestRepositoryController {
public:
    using TestRepositoryController::TestRepositoryController;

protected:
    bool isWindowVisible() const override { return true; }
};

class RepositoryRefreshTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        const auto opened = tarn::test::openRepository(repo_);
        controller_ = std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
        controller_->repositoryRefresh().setUserDefaults(&defaults());
    }
    void TearDown() override {
        waitForIdle();
        controller_.reset();
        GitRunTest::TearDown();
    }

    void waitForIdle() {
        if (controller_) {
            EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        }
    }

    // Refreshes and waits until the job and its main-thread steps are done.
    void refreshAndWait(Subdomain subdomain, bool dataFirst = false) {
        controller_->refresh(subdomain, std::nullopt, dataFirst);
        waitForIdle();
        QCoreApplication::processEvents();
    }

    NotificationCenter center_;
    std::string repo_;
    std::shared_ptr<TestRepositoryController> controller_;
};

} // namespace

TEST_F(RepositoryRefreshTest, FirstRefreshAppliesStatusAndDataThenPostsOnTheMainThread) {
    struct Heard {
        bool onMainThread;
        bool applied;
    };
    std::vector<Heard> dataHeard, statusHeard;
    auto dataToken = center_.addObserver(
        NotificationName::repositoryDataUpdated(), controller_.get(),
        [&](const Notification&) {
            dataHeard.push_back({isMainThread(), controller_->repositoryData() != nullptr});
        },
        NotificationCenter::Delivery::postingThread);
    auto statusToken = center_.addObserver(
        NotificationName::repositoryStatusUpdated(), controller_.get(),
        [&](const Notification&) {
            statusHeard.push_back({isMainThread(), controller_->repositoryStatus() != nullptr});
        },
        NotificationCenter::Delivery::postingThread);
    write_file("repo/new.txt", "new");

    refreshAndWait(Subdomain::all);

    ASSERT_EQ(dataHeard.size(), 1u);
    ASSERT_EQ(statusHeard.size(), 1u);
    EXPECT_TRUE(dataHeard[0].onMainThread && dataHeard[0].applied);
    EXPECT_TRUE(statusHeard[0].onMainThread && statusHeard[0].applied);
    EXPECT_EQ(controller_->repositoryStatus()->changedFilesCount(), 1);
    EXPECT_TRUE(controller_->isWorkingDirectoryDirty());
    EXPECT_EQ(controller_->repositoryData()->revisionStorage()->rowCount(), 1u);
    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
    EXPECT_FALSE(controller_->repositoryRefresh().activeRefreshJob());
}

TEST_F(RepositoryRefreshTest, UnchangedRefreshKeepsTheSnapshotAndClearsTheBits) {
    refreshAndWait(Subdomain::all);
    const auto data = controller_->repositoryData();
    ASSERT_TRUE(data);

    refreshAndWait(Subdomain::repositoryData);
    EXPECT_EQ(controller_->repositoryData(), data);
    EXPECT_EQ(controller_->dataUpdates, 1);
    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
}

// A change of the configuration renews the snapshot once; refreshes after it that find nothing changed, as
// the file watcher and the push, fetch and pull sheets ask for them, keep it and reload nothing.
TEST_F(RepositoryRefreshTest, UnchangedRefreshAfterAConfigurationChangeKeepsTheSnapshot) {
    refreshAndWait(Subdomain::all);
    ASSERT_EQ(controller_->dataUpdates, 1);
    git(repo_, {"config", "branch.main.description", "changed"});
    const Subdomain watcher = RepositoryChangeWatcher::subdomainForChanges(FsChange::config, 0);
    refreshAndWait(watcher);
    const auto data = controller_->repositoryData();
    EXPECT_EQ(controller_->dataUpdates, 2);

    for (const Subdomain asked : {watcher, Subdomain::remotes | Subdomain::references, watcher}) {
        refreshAndWait(asked);
        EXPECT_EQ(controller_->repositoryData(), data) << asked.debugDescription().toStdString();
        EXPECT_EQ(controller_->dataUpdates, 2) << asked.debugDescription().toStdString();
        EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
    }
}

TEST_F(RepositoryRefreshTest, CommitRenewsStatusAndCommitPage) {
    refreshAndWait(Subdomain::all);
    const auto data = controller_->repositoryData();
    const auto status = controller_->repositoryStatus();
    commit_file(repo_, "b.txt", "2", "second");

    refreshAndWait(Subdomain::all);
    EXPECT_NE(controller_->repositoryStatus(), status);
    EXPECT_NE(controller_->repositoryData(), data);
    EXPECT_NE(controller_->repositoryData()->revisionStorage(), data->revisionStorage());
    EXPECT_EQ(controller_->repositoryData()->revisionStorage()->rowCount(), 2u);
}

TEST_F(RepositoryRefreshTest, RequestWhileRunningCancelsItAndTheNextJobReadsEverythingPending) {
    refreshAndWait(Subdomain::all);
    const auto firstStatus = controller_->repositoryStatus();
    git(repo_, {"branch", "x"});
    write_file("repo/a.txt", "changed");

    // Both requests are made before the main thread can apply anything of the first job.
    controller_->refresh(Subdomain::repositoryStatusAndChangedFiles, std::nullopt, false);
    const auto first = controller_->repositoryRefresh().activeRefreshJob();
    controller_->refresh(Subdomain::head | Subdomain::references, std::nullopt, true);
    const auto second = controller_->repositoryRefresh().activeRefreshJob();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->monitor().state(), JobMonitorState::canceled);
    waitForIdle();
    QCoreApplication::processEvents();

    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
    EXPECT_NE(controller_->repositoryStatus(), firstStatus);
    EXPECT_EQ(controller_->repositoryStatus()->changedFilesCount(), 1);
    EXPECT_EQ(controller_->repositoryData()->references()->localBranches().size(), 2u);
    EXPECT_FALSE(controller_->repositoryRefresh().activeRefreshJob());
}

TEST_F(RepositoryRefreshTest, CanceledRefreshAppliesNothingAndLeavesItsBitsPending) {
    controller_->refresh(Subdomain::all, std::nullopt, false);
    controller_->repositoryRefresh().activeRefreshJob()->monitor().cancel();
    waitForIdle();
    QCoreApplication::processEvents();

    EXPECT_FALSE(controller_->repositoryData());
    EXPECT_FALSE(controller_->repositoryStatus());
    EXPECT_EQ(controller_->invalidatedSubdomains, Subdomain::all);

    refreshAndWait(Subdomain::none);
    EXPECT_TRUE(controller_->repositoryData());
    EXPECT_TRUE(controller_->repositoryStatus());
    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
}

TEST_F(RepositoryRefreshTest, ARefreshWaitingForItsMainThreadStepsEndsWhenCanceled) {
    // The main thread runs no events meanwhile, as at the end of the program: the job's steps stay queued.
    // The deadline only keeps a failing test from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto waitWithoutEvents = [&](const std::function<bool()>& condition) {
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    };
    controller_->refresh(Subdomain::all, std::nullopt, false);
    const auto job = controller_->repositoryRefresh().activeRefreshJob();
    ASSERT_TRUE(job);
    // Everything read, it waits for its steps, ready to hear a cancel.
    ASSERT_TRUE(waitWithoutEvents([&] { return static_cast<bool>(job->monitor().cancelationAction()); }));
    job->monitor().cancel();
    EXPECT_TRUE(waitWithoutEvents([&] { return job->status() == Job::Status::finished; }));
    // The steps it left run harmlessly later.
    QCoreApplication::processEvents();
}

// A first load reads the status on a thread beside the data read and the commit walk: from the start of the
// job when the tab is watched, else from its snapshot without commits. Here git's status read waits on a
// FIFO made in place of the index, which nobody writes, while the walk, held before its fetch until then,
// fetches and ends: the walk's cancel action comes and goes while the read waits. A cancel of the job (a
// superseding refresh, the activity window's Cancel) must still end the read, and with it the job.
TEST_F(RepositoryRefreshTest, ACancelOfAFirstLoadEndsTheStatusReadThatOutlastsTheWalkBesideIt) {
    // With attributes, git reads the status first.
    commit_file(repo_, ".gitattributes", "*.txt text\n", "attributes");
    // A repository whose index is a FIFO does not open: the watched tab is opened before.
    const auto opened = tarn::test::openRepository(repo_);
    std::shared_ptr<TestRepositoryController> watchedTab =
        std::make_shared<ShownController>(opened.module, opened.store, &center_);
    watchedTab->repositoryRefresh().setUserDefaults(&defaults());
    const std::string index = path("repo/.git/index");
    std::filesystem::remove(index);
    ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);

    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        if (watched) {
            controller_ = std::move(watchedTab);
            controller_->startFsMonitor();
            ASSERT_TRUE(controller_->isFsMonitorActive());
        }
        HeldWalk walk;

        controller_->refresh(Subdomain::all, std::nullopt, true);
        const auto job = controller_->repositoryRefresh().activeRefreshJob();
        ASSERT_TRUE(job);
        ASSERT_TRUE(waitUntil([&] { return walk.arrived() && tarn::test::gitChildRunsWith("status"); }));
        walk.open();
        ASSERT_TRUE(waitUntil([&] {
            const auto& data = controller_->repositoryData();
            return data && !data->historyLoading();
        }));
        ASSERT_TRUE(tarn::test::gitChildRunsWith("status"));

        job->monitor().cancel();
        const auto finished = [&] { return job->status() == Job::Status::finished; };
        if (!tarn::test::eventually(finished, std::chrono::seconds(60))) {
            // Writers that come and go let a read that the cancel missed end, so that the test fails instead
            // of hanging.
            while (!finished()) {
                const int writer = ::open(index.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            FAIL() << "the cancel did not reach the status read beside the walk";
        }
        EXPECT_TRUE(tarn::test::runningGitChildren().empty());
        QCoreApplication::processEvents();
        EXPECT_FALSE(controller_->repositoryStatus());
    }
}

TEST_F(RepositoryRefreshTest, DataFirstRefreshReadsChangedFilesWhenHeadMoved) {
    refreshAndWait(Subdomain::all);
    commit_file(repo_, "b.txt", "2", "second");
    write_file("repo/c.txt", "untracked");

    refreshAndWait(Subdomain::head | Subdomain::references, true);
    EXPECT_EQ(controller_->repositoryStatus()->changedFilesCount(), 1);
    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
}

TEST_F(RepositoryRefreshTest, StatusFailureIsShownAndKeepsTheStatusBitsPending) {
    refreshAndWait(Subdomain::all);
    write_file("repo/.git/index", "not an index");
    tarn::test::LogCapture log;

    refreshAndWait(Subdomain::repositoryStatusAndChangedFiles);
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->invalidatedSubdomains, Subdomain::repositoryStatusAndChangedFiles);
    EXPECT_FALSE(log.linesContaining("Repository Status failed: ").empty());
}

// Parts marked stale while a refresh runs (as commands do without refreshing at once) are not the ones
// that refresh read: they stay stale when it ends and one more refresh reads them.
TEST_F(RepositoryRefreshTest, PartsInvalidatedWhileARefreshRunsStayInvalidAndAreReloaded) {
    refreshAndWait(Subdomain::all);
    const auto data = controller_->repositoryData();
    const uint64_t jobs = controller_->repositoryRefresh().scheduledJobCount();
    git(repo_, {"branch", "topic"});
    write_file("repo/a.txt", "changed");

    controller_->refresh(Subdomain::changedFiles, std::nullopt, false);
    controller_->invalidatedSubdomains.insert(Subdomain::references | Subdomain::repositoryStatus);
    ASSERT_TRUE(waitUntil(
        [&] { return controller_->repositoryData() != data && !controller_->jobQueue()->hasRunningJobs(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(controller_->repositoryRefresh().scheduledJobCount(), jobs + 2);
    EXPECT_TRUE(controller_->invalidatedSubdomains.isEmpty());
    EXPECT_EQ(controller_->repositoryData()->references()->localBranches().size(), 2u);
    EXPECT_EQ(controller_->repositoryStatus()->changedFilesCount(), 1);
}

TEST_F(RepositoryRefreshTest, NoJobWithoutACommitStoreOrAQueue) {
    auto unopened = std::make_shared<TestRepositoryController>(controller_->gitModule(), nullptr, &center_);
    unopened->refresh(Subdomain::all, std::nullopt, false);
    EXPECT_FALSE(unopened->repositoryRefresh().activeRefreshJob());
    EXPECT_EQ(unopened->invalidatedSubdomains, Subdomain::all);
}
