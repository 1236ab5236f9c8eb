/*
 * Checks what the status view shows by setting up a state and reading its labels and buttons back.
 * The state comes from a job queue and a repository controller handed to the view; most tests then
 * call updateContents() themselves and so do not depend on the timer. One test leaves the updating
 * to the timer, to pin down when it runs. Jobs in these tests are held at chosen points by
 * semaphores, so each stage stays put while it is looked at.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <semaphore>

#include <QEnterEvent>
#include <QToolButton>

#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Controls/ThinProgressIndicator.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"

using tarn::test::waitUntil;

namespace {

// Keeps a view that most tests never show. They therefore ask isHidden(), which reports a widget's
// own setting; isVisible() would be false for every child of a view that is not on screen. The two
// commits in SetUp give the detached case an HEAD~1 to go to.
class RepositoryStatusViewTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        commit_file(repo_, "a.txt", "2", "second");
        view_.resize(RepositoryStatusView::maximumWidth, RepositoryStatusView::viewHeight);
    }

    // Opens whatever repo_ names at the time, so a test may point repo_ elsewhere and call this
    // again. The queue and the controller are set together, because the view takes its jobs from
    // the one and its title and branch from the other.
    void openRepo() {
        open(repo_);
        view_.setJobQueue(controller_->jobQueue());
        view_.setRepositoryController(controller_);
    }

    // The snapshot again, with its references filtered by filterReferences.
    void installFilter(const QStringList& filterReferences) {
        // Copies the fields of the current snapshot and exchanges the references alone, reusing
        // their storage, so git is not asked again. An empty list gives a snapshot without a
        // filter.
        const auto& data = controller_->repositoryData();
        const auto& storage = data->references()->referenceStorage();
        RepositoryData::Fields fields = data->fields();
        fields.references = std::make_shared<RepositoryReferences>(
            storage,
            std::make_shared<ReferenceFilter>(*storage, filterReferences, QStringList(), false, std::nullopt),
            QStringList());
        controller_->reloadRevisionList(std::make_shared<RepositoryData>(fields), std::nullopt);
    }

    // Sends the event directly, so the real pointer does not matter and the view has handled it by
    // the time this returns.
    void hover(bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(&view_, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&view_, &leave);
        }
    }

    std::string repo_;
    RepositoryStatusView view_;
};

} // namespace

TEST_F(RepositoryStatusViewTest, WithoutRepositoryGreets) {
    // A queue but no repository controller, which is the state the greeting stands for.
    view_.setJobQueue(JobQueue::create());
    view_.updateContents();
    EXPECT_EQ(view_.titleLabel()->text(), "Welcome to Tarn!");
    EXPECT_EQ(view_.descriptionLabel()->text(), "Open a repository to start");
    EXPECT_TRUE(view_.selectBranchButton()->isHidden());
    EXPECT_TRUE(view_.filterButton()->isHidden());
    EXPECT_TRUE(view_.cancelJobButton()->isHidden());
}

// A window with nothing going on never wakes: the view polls its queue only from the scheduling of a job
// until the job has gone from the status.
TEST_F(RepositoryStatusViewTest, PollsOnlyWhileAJobIsToBeShown) {
    openRepo();
    view_.show();
    // With no delay a finished job leaves the status at once, so the timer can stop soon after the
    // job ends. The last test does the opposite with 600 seconds, to keep its finished job on
    // show.
    controller_->jobQueue()->zombieDelaySeconds = 0;
    // Opening the repository may have started jobs of its own. They have to end first, or the
    // timer could rightly be active at the idle check.
    ASSERT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
    view_.setJobQueue(controller_->jobQueue());
    EXPECT_FALSE(view_.refreshTimer().isActive()) << "idle";

    // Shared with the job's function, so the semaphore lives on even if a failed assertion ends
    // the test while the job still waits. The 20 seconds bound that wait.
    auto finish = std::make_shared<std::binary_semaphore>(0);
    const auto job =
        Job::create(QStringLiteral("Wait"), Job::Flags{Job::Flags::logged, Job::Flags::showInStatus},
                    [finish](JobMonitor&) { (void)finish->try_acquire_for(std::chrono::seconds(20)); });
    controller_->jobQueue()->schedule(job);
    // Lets the view hear of the new job. The timer check after it needs no waiting, as it is the
    // scheduling that starts the polling and not the start of the job's thread.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view_.refreshTimer().isActive()) << "a job runs";
    EXPECT_EQ(view_.refreshTimer().interval(), 200);
    // The job shows once its thread has started it, which the polling sees.
    EXPECT_TRUE(waitUntil([&] { return view_.titleLabel()->text() == "Wait"; })) << "the job is shown";

    finish->release();
    // The view has to stop its own timer; the test does nothing but let time pass.
    ASSERT_TRUE(waitUntil([&] { return !view_.refreshTimer().isActive(); }));
    EXPECT_EQ(view_.titleLabel()->text(), "repo") << "the repository again once the job has gone";
    // Another queue's job does not wake this view.
    const auto other = JobQueue::create();
    other->schedule(Job::create(QStringLiteral("Elsewhere"), Job::Flags{}, [](JobMonitor&) {}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view_.refreshTimer().isActive()) << "another queue's job";
    view_.hide();
}

TEST_F(RepositoryStatusViewTest, TitleAndBranchFollowTheRepository) {
    openRepo();
    struct Case {
        const char* name;
        // When set, it goes before the repository's name: "parent" and "repo" give "parent: repo".
        std::optional<QString> parentName;
        bool detach;
        QString title;
        QString branch;
        bool branchIcon;
    };
    const Case cases[] = {
        {"on a branch", std::nullopt, false, "repo", "main", true},
        {"submodule", QStringLiteral("parent"), false, "parent: repo", "main", true},
        {"detached", std::nullopt, true, "repo", "detached HEAD", false},
    };
    // The cases run in one repository and build on each other. Detaching comes last because
    // nothing checks main out again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller_->parentRepositoryName = c.parentName;
        if (c.detach) {
            git(repo_, {"checkout", "-q", "--detach", "HEAD~1"});
            // The checkout was made outside the controller, so the view would go on showing main
            // until a new snapshot is loaded.
            reload();
        }
        view_.updateContents();
        EXPECT_EQ(view_.titleLabel()->text(), c.title);
        EXPECT_FALSE(view_.selectBranchButton()->isHidden());
        EXPECT_EQ(view_.selectBranchButton()->text(), c.branch);
        EXPECT_EQ(!view_.branchImage()->isHidden(), c.branchIcon);
        EXPECT_TRUE(view_.descriptionLabel()->isHidden());
    }
}

TEST_F(RepositoryStatusViewTest, ABranchWithoutCommitsIsShownByItsName) {
    struct Case {
        const char* name;
        // Arguments for git, or empty for a newly made repository.
        std::vector<std::string> setUp;
        QString branch;
    };
    // git says "On branch …" and "No commits yet" for both.
    const Case cases[] = {
        {"a new repository", {}, "main"},
        {"an orphan branch", {"checkout", "-q", "--orphan", "fresh/start"}, "fresh/start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the jobs of the previous round end before its repository is changed or its
        // controller replaced.
        waitForIdle();
        // The first case points repo_ at the new empty repository, so the orphan branch of the
        // second case is made there and not in the one from SetUp.
        if (c.setUp.empty())
            repo_ = init_repository("empty");
        else
            git(repo_, c.setUp);
        openRepo();
        view_.updateContents();
        ASSERT_FALSE(view_.selectBranchButton()->isHidden());
        EXPECT_EQ(view_.selectBranchButton()->text(), c.branch);
        EXPECT_EQ(view_.selectBranchButton()->toolTip(), QStringLiteral("No commits yet"));
        EXPECT_FALSE(view_.branchImage()->isHidden());
        // No reference exists until the first commit, so there is no active branch to ask for its
        // name. The name shown comes from unbornBranchName(), and code that needs a branch must
        // expect null here.
        EXPECT_TRUE(controller_->repositoryData()->references()->activeBranch() == nullptr);
        EXPECT_EQ(controller_->repositoryData()->references()->unbornBranchName(), c.branch);
    }
}

TEST_F(RepositoryStatusViewTest, BeforeTheFirstSnapshotSaysLoading) {
    const auto opened = tarn::test::openRepository(repo_);
    // Made by hand and without openRepo(), so that no snapshot has been loaded when the view is
    // asked. The title is there already, while all that depends on references stays hidden.
    controller_ =
        std::make_shared<tarn::test::TestRepositoryController>(opened.module, opened.store, &center_);
    view_.setJobQueue(controller_->jobQueue());
    view_.setRepositoryController(controller_);
    view_.updateContents();
    EXPECT_EQ(view_.titleLabel()->text(), "repo");
    EXPECT_EQ(view_.descriptionLabel()->text(), "loading...");
    EXPECT_TRUE(view_.selectBranchButton()->isHidden());
    EXPECT_TRUE(view_.filterButton()->isHidden());
}

TEST_F(RepositoryStatusViewTest, FilterButtonShowsWhileFilteredOrOnHoverOverABranch) {
    openRepo();
    struct Case {
        const char* name;
        QStringList filter;
        bool hovered;
        bool shown;
        QString image;
        QString toolTip;
    };
    const Case cases[] = {
        {"no filter, pointer away", {}, false, false, "", ""},
        {"no filter, hovered", {}, true, true, "BranchFilterOffIcon", "Filter by Active Branch"},
        {"filtered, pointer away", {"HEAD"}, false, true, "BranchFilterOnIcon", "Clear Branch Filter"},
        {"filtered, hovered", {"HEAD"}, true, true, "BranchFilterOnIcon", "Clear Branch Filter"},
    };
    // The button shows when a filter is set or the pointer is over the view, so only the first
    // case hides it. Icon and tool tip follow the filter alone: the two filtered cases expect the
    // same, hovered or not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installFilter(c.filter);
        hover(c.hovered);
        view_.updateContents();
        ASSERT_EQ(!view_.filterButton()->isHidden(), c.shown);
        // A hidden button has no icon or tool tip worth checking, so the empty strings of the
        // first case are never compared.
        if (!c.shown)
            continue;
        EXPECT_EQ(view_.filterButtonImageName(), c.image);
        EXPECT_EQ(view_.isFilterButtonTinted(), !c.filter.isEmpty());
        EXPECT_EQ(view_.filterButton()->toolTip(), c.toolTip);
    }

    // Without a checked-out branch there is nothing to filter by.
    git(repo_, {"checkout", "-q", "--detach"});
    reload();
    // Hovering was enough to show the button in the second case, so it is the missing branch that
    // hides it now.
    hover(true);
    view_.updateContents();
    EXPECT_TRUE(view_.filterButton()->isHidden());

    int toggles = 0;
    // Stands in for the real command and only counts, so the click changes no filter. It also
    // checks that the view passes on the controller it was given.
    view_.toggleActiveBranchFilter = [&](TabContext& controller) {
        EXPECT_EQ(&controller, controller_.get());
        ++toggles;
    };
    // HEAD is still detached, yet with a filter set the button can be clicked and calls the hook
    // once.
    installFilter({"HEAD"});
    view_.updateContents();
    view_.filterButton()->click();
    EXPECT_EQ(toggles, 1);
}

TEST_F(RepositoryStatusViewTest, RunningJobShowsProgressAndCancelWorks) {
    openRepo();
    // The job stops at two points: report holds it before its first progress, and finish holds it
    // after the cancel has reached it. canceled is released by the job's own cancelation action,
    // and the two flags tell the test how far the job has come.
    auto canceled = std::make_shared<std::binary_semaphore>(0);
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    auto report = std::make_shared<std::binary_semaphore>(0);
    auto finish = std::make_shared<std::binary_semaphore>(0);
    // The finished job stays the one shown however slowly the test runs.
    controller_->jobQueue()->zombieDelaySeconds = 600;
    const auto job =
        Job::create(QStringLiteral("Fetch 'origin'"),
                    Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                    [=](JobMonitor& monitor) {
                        // Set before started is raised, so the click on cancel, which comes after
                        // the wait for started, finds the action in place.
                        monitor.setCancelationAction([canceled] { canceled->release(); });
                        *started = true;
                        // First without progress, then at 50 %, once the test has looked.
                        report->acquire();
                        monitor.update(50, QStringLiteral("Receiving objects"), JobMonitorState::inProgress);
                        *sawCancel = canceled->try_acquire_for(std::chrono::seconds(20));
                        (void)finish->try_acquire_for(std::chrono::seconds(20));
                    });
    controller_->jobQueue()->schedule(job);
    ASSERT_TRUE(waitUntil([&] { return started->load(); }));

    view_.updateContents();
    EXPECT_EQ(view_.titleLabel()->text(), "Fetch 'origin'");
    // Empty but not hidden: while a job is shown the description keeps its place even with no
    // text, whereas a repository on a branch hides it.
    EXPECT_EQ(view_.descriptionLabel()->text(), "");
    EXPECT_FALSE(view_.descriptionLabel()->isHidden());
    EXPECT_FALSE(view_.cancelJobButton()->isHidden());
    EXPECT_TRUE(view_.selectBranchButton()->isHidden());
    // Without a progress value there is nothing to fill a bar with, so the spinner runs in its
    // place.
    EXPECT_TRUE(view_.progressBar()->isHidden());
    EXPECT_FALSE(view_.busyIndicator()->isHidden());
    EXPECT_TRUE(view_.busyIndicator()->isAnimating());

    report->release();
    ASSERT_TRUE(waitUntil([&] { return job->monitor().progress().has_value(); }));
    view_.updateContents();
    EXPECT_EQ(view_.descriptionLabel()->text(), "Receiving objects");
    ASSERT_NE(view_.progressBar()->animation(), nullptr);
    // The job reported 50 but the bar heads for 52.5, so the value is adjusted on its way to the
    // bar. The animation's target is compared, not the bar's present state, which spares the test
    // from waiting for the movement to end.
    EXPECT_DOUBLE_EQ(view_.progressBar()->animation()->newProgress(), 52.5);

    view_.cancelJobButton()->click();
    // The state changes with the click, while the job's function is still running. Canceled
    // therefore means asked to stop and not ended.
    EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
    ASSERT_TRUE(waitUntil([&] { return sawCancel->load(); }));
    view_.updateContents();
    // The job is held by finish here, so this in-between text can be checked without a race. The
    // cancel button is gone, as a second cancel would have nothing to do.
    EXPECT_EQ(view_.descriptionLabel()->text(), "canceling...");
    EXPECT_TRUE(view_.cancelJobButton()->isHidden());

    finish->release();
    // Status and monitor state are two things: a canceled job also ends as finished, and the
    // description tells the difference by saying "canceled".
    ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
    view_.updateContents();
    EXPECT_EQ(view_.titleLabel()->text(), "Fetch 'origin'");
    EXPECT_EQ(view_.descriptionLabel()->text(), "canceled");
    EXPECT_TRUE(view_.cancelJobButton()->isHidden());
}
