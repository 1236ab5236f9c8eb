#include <gtest/gtest.h>

#include <mutex>

#include "AppTestSupport.h"
#include "Application/AutomaticBackgroundFetchManager.h"
#include "Controllers/WindowManager/RepositoryTabs.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaultsByKey.h"
#include "RefreshControllerSupport.h"

using tarn::test::TestRepositoryController;
using tarn::test::waitUntil;

namespace {

class FakeTabs : public RepositoryTabs {
public:
    std::shared_ptr<TabContext> mainWindowRepositoryController() const override { return nullptr; }
    std::vector<std::shared_ptr<TabContext>> repositoryControllers() const override {
        return {all.begin(), all.end()};
    }

    std::vector<std::shared_ptr<RepositoryController>> all;
};

// A monitor that only records what it is told.
class RecordingMonitor : public FsMonitor {
public:
    RecordingMonitor()
        : FsMonitor(BtFsMonitor{}) {}
    GitResult<> pause(const GitModule&) override { return record("pause"); }
    GitResult<> resume(const GitModule&) override { return record("resume"); }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    GitResult<> record(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        return {};
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class AutomaticBackgroundFetchManagerTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        const std::string source = init_repository("source");
        commit_file(source, "a.txt", "1", "first");
        git(root(), {"init", "--bare", "-q", "remote.git"});
        git(source, {"push", "-q", path("remote.git"), "main"});
        repo_ = init_repository("repo");
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        git(repo_, {"remote", "add", "skipped", path("remote.git")});
        git(repo_, {"config", "remote.skipped.disableImplicitFetch", "true"});
        const auto opened = tarn::test::openRepository(repo_);
        controller_ = std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
        controller_->repositoryRefresh().setUserDefaults(&defaults());
        tabs_.all = {controller_};
        manager_ = std::make_shared<AutomaticBackgroundFetchManager>(tabs_, defaults());
        manager_->setPauseMonitor([this](std::shared_ptr<const GitModule> module) {
            return std::make_unique<FsMonitor::PauseGuard>(monitor_, std::move(module));
        });
        byKey(defaults()).set(QStringLiteral("fetchRemotesAutomatically"), true);
    }
    void TearDown() override {
        EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        manager_.reset();
        controller_.reset();
        GitRunTest::TearDown();
    }

    bool fetched() {
        return git_result(repo_, {"rev-parse", "--verify", "-q", "refs/remotes/origin/main"}).exit_code == 0;
    }

    NotificationCenter center_;
    RecordingMonitor monitor_;
    FakeTabs tabs_;
    std::string repo_;
    std::shared_ptr<TestRepositoryController> controller_;
    std::shared_ptr<AutomaticBackgroundFetchManager> manager_;
};

} // namespace

TEST_F(AutomaticBackgroundFetchManagerTest, TickFetchesEachRemoteOnTheTabsQueueWithTheMonitorPaused) {
    tarn::test::LogCapture log;
    manager_->updateTimerTick();
    EXPECT_TRUE(waitUntil([&] { return controller_->repositoryData() != nullptr; }));
    EXPECT_TRUE(fetched());
    EXPECT_EQ(monitor_.events(), (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(log.linesContaining("Automatically fetching 'repo'").size(), 1u);
    // The selected tab refreshes its references afterwards.
    EXPECT_EQ(controller_->repositoryData()->references()->remoteBranches().size(), 1u);
}

TEST_F(AutomaticBackgroundFetchManagerTest, BackgroundTabIsNotRefreshed) {
    controller_->selected = false;
    manager_->updateTimerTick();
    EXPECT_TRUE(waitUntil([&] { return fetched() && monitor_.events().size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller_->repositoryData());
}

TEST_F(AutomaticBackgroundFetchManagerTest, SwitchedOffTickDoesNothing) {
    byKey(defaults()).set(QStringLiteral("fetchRemotesAutomatically"), false);
    tarn::test::LogCapture log;
    manager_->updateTimerTick();
    EXPECT_TRUE(log.linesContaining("Automatically fetching").empty());
    EXPECT_FALSE(controller_->jobQueue()->hasRunningJobs());
}

TEST_F(AutomaticBackgroundFetchManagerTest, RemoteWhoseFetchStillRunsIsSkipped) {
    // A job of the same name holds the queue until the test lets it go.
    std::mutex gate;
    gate.lock();
    auto blocker = Job::create(QStringLiteral("Fetch origin"), Job::Flags{},
                               [&](JobMonitor&) { std::lock_guard wait(gate); });
    controller_->jobQueue()->schedule(blocker);
    tarn::test::LogCapture log;
    manager_->updateTimerTick();
    EXPECT_TRUE(waitUntil([&] {
        return !log.linesContaining("Skip fetch for origin in repo because old request is still running")
                    .empty();
    }));
    gate.unlock();
    EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
    EXPECT_FALSE(fetched());
    EXPECT_TRUE(monitor_.events().empty());
}
