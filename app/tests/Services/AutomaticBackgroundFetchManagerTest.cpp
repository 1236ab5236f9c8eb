/*
 * Runs passes of the automatic fetch against real git repositories and checks what they leave
 * behind: remote-tracking refs, monitor events, log lines and the refresh of the tab. The first
 * fixture calls the manager directly, with a fake tab list and a recording monitor; the second
 * builds the composed application and fires its timer. Fetches run as jobs on the tab's queue, so
 * the tests poll for a result and let the queue drain before state is torn down.
 */
#include <gtest/gtest.h>

#include <mutex>

#include <QMetaObject>
#include <QTimer>

#include "AppTestSupport.h"
#include "Application/AutomaticBackgroundFetchManager.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/WindowManager/RepositoryTabs.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaultsByKey.h"
#include "RefreshControllerSupport.h"
#include "RemoteTestSupport.h"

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
    // Both calls report success, so the code under test never meets a monitor that fails to pause
    // or resume.
    GitResult<> pause(const GitModule&) override { return record("pause"); }
    GitResult<> resume(const GitModule&) override { return record("resume"); }

    // Returns a copy made under the lock, so a test can poll the list while a job on another
    // thread still adds to it.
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
        // The bare repository gets its one commit from here; repo_ only names it as a remote and
        // has no remote-tracking ref until something fetches.
        git(source, {"push", "-q", path("remote.git"), "main"});
        repo_ = init_repository("repo");
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        git(repo_, {"remote", "add", "skipped", path("remote.git")});
        // Both remotes point at the same repository, so fetching this one too would succeed and
        // add a second remote branch, which the count of 1 in the first test would show.
        git(repo_, {"config", "remote.skipped.disableImplicitFetch", "true"});
        const auto opened = tarn::test::openRepository(repo_);
        controller_ = std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
        controller_->repositoryRefresh().setUserDefaults(&defaults());
        tabs_.all = {controller_};
        manager_ = std::make_shared<AutomaticBackgroundFetchManager>(tabs_, defaults());
        // The guard takes the place of a real pause: the monitor records "pause" and "resume" as
        // the guard comes and goes.
        manager_->setPauseMonitor([this](std::shared_ptr<const GitModule> module) {
            return std::make_unique<FsMonitor::PauseGuard>(monitor_, std::move(module));
        });
        // Set after the manager is built, so a pass has to see the present value and not one taken
        // at construction.
        byKey(defaults()).set(QStringLiteral("fetchRemotesAutomatically"), true);
    }
    void TearDown() override {
        // A running job can still use monitor_ and the controller, so the queue has to be empty
        // before they go. A failed wait does not stop the rest of the teardown.
        EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        manager_.reset();
        controller_.reset();
        GitRunTest::TearDown();
    }

    // Git exits with 0 here only if the ref exists, and adding the remote did not create it, so
    // this turns true through a fetch alone.
    bool fetched() {
        return git_result(repo_, {"rev-parse", "--verify", "-q", "refs/remotes/origin/main"}).exit_code == 0;
    }

    // Declared first and so destroyed last: the controller holds its address, and tabs_ shares the
    // controller until the members are destroyed.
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
    // The refresh comes after the fetch, so once data is there the ref and both monitor events can
    // be checked without further waiting.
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
    // The ref appears while the monitor is still paused, so the wait also asks for the second
    // event, the resume.
    EXPECT_TRUE(waitUntil([&] { return fetched() && monitor_.events().size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
    // Delivers what the finished job may have queued for this thread; without it a refresh still
    // waiting in the event queue would go unnoticed.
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
    // Locked before the job is scheduled; otherwise the job could take the mutex and finish before
    // the pass looks at the queue.
    gate.lock();
    auto blocker = Job::create(QStringLiteral("Fetch origin"), Job::Flags{},
                               [&](JobMonitor&) { std::lock_guard wait(gate); });
    controller_->jobQueue()->schedule(blocker);
    tarn::test::LogCapture log;
    manager_->updateTimerTick();
    // Not an ASSERT: returning here would leave the gate locked and the blocking job waiting for
    // good.
    EXPECT_TRUE(waitUntil([&] {
        return !log.linesContaining("Skip fetch for origin in repo because old request is still running")
                    .empty();
    }));
    gate.unlock();
    EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
    // The skipped remote is dropped for this pass and not queued behind the blocker, and with
    // nothing to fetch the monitor is not even paused.
    EXPECT_FALSE(fetched());
    EXPECT_TRUE(monitor_.events().empty());
}

namespace {

// The application as main builds it, its automatic fetch started by the delegate's own timer.
class AutomaticFetchInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void TearDown() override {
        // The limit is static and would otherwise stay at one second for later tests in the
        // process.
        FetchGitCommand::setUnattendedTimeLimit(savedLimit_);
        ComposedApplicationTest::TearDown();
    }
    // A pass of the automatic fetch, as the delegate's timer starts it.
    void timerFires() {
        // QTimer's timeout is a private signal that outside code cannot emit, so it is invoked by
        // name; on the timer's own thread the connected slots run before this returns.
        QMetaObject::invokeMethod(const_cast<QTimer*>(&delegate_->automaticFetchTimer()), "timeout");
    }

    const std::chrono::milliseconds savedLimit_ = FetchGitCommand::unattendedTimeLimit();
};

} // namespace

// A remote whose server takes the connection and never answers holds an automatic fetch only until its
// bound: the fetch ends by itself, shows the user nothing, and the next pass fetches that remote again
// instead of finding the old fetch still running.
TEST_F(AutomaticFetchInTheApplicationTest, AFetchFromAServerThatNeverAnswersEndsByItselfAndShowsNothing) {
    tarn::test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    init_repository("repo");
    commit_file("repo", "a.txt", "1", "first");
    git(path("repo"),
        {"remote", "add", "origin", "http://127.0.0.1:" + std::to_string(silent.port()) + "/remote.git"});
    FetchGitCommand::setUnattendedTimeLimit(std::chrono::seconds(1));
    Window& tab = open("repo");
    RepositoryController& repository = controller(tab);
    tarn::test::LogCapture log;

    // The log capture spans both passes, so its error count is 1 after the first and 2 after the
    // second. A second connection shows that the first fetch no longer blocks the remote.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        timerFires();
        ASSERT_TRUE(waitUntil([&] { return silent.connections() >= size_t(pass); }));
        EXPECT_TRUE(waitUntil([&] {
            return log.linesContaining("Error during automatic fetch of 'origin'").size() == size_t(pass);
        }));
        // The next pass needs an empty queue, or it would skip origin as still running.
        EXPECT_TRUE(waitUntil([&] { return !repository.jobQueue()->hasRunningJobs(); }));
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    }
    // Ties the errors to the time limit; a refused connection would also have logged a failed
    // fetch.
    EXPECT_FALSE(log.linesContaining("did not finish within").empty());
}
