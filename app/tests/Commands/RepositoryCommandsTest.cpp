// The repository commands of the main menus against repositories made by git: when each may run (a
// table over the states a repository can be in), the checkout's choice between a job and a sheet, the
// fast-forward, bisect, the automatic-fetch switch, the quick fetch and the removal of a remote.

#include <filesystem>

#include <gtest/gtest.h>

#include "Commands/CheckoutBranch.h"
#include "Commands/RepositoryCommandRules.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CheckoutBranchController.h"
#include "Controllers/Sheets/Remotes/CheckoutAndSyncController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "SheetTestSupport.h"

using tarn::test::waitUntil;
using Action = TabAction;

namespace {

// "upstream" with three commits on main and "topic" two commits beyond main; "repo" clones it.
class RepositoryCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        git(root(), {"config", "--global", "user.name", "Tarn Test"});
        git(root(), {"config", "--global", "user.email", "test@example.com"});
        upstream_ = init_repository("upstream");
        for (const char* line : {"1", "2", "3"})
            first_.push_back(trim(commit_file(upstream_, "a.txt", std::string(line) + "\n", line)));
        git(upstream_, {"checkout", "-q", "-b", "topic"});
        commit_file(upstream_, "t.txt", "t1\n", "t1");
        commit_file(upstream_, "t.txt", "t2\n", "t2");
        git(upstream_, {"checkout", "-q", "main"});
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
    }

    static std::string trim(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }
    std::string cloneAs(const std::string& name) {
        git(root(), {"clone", "-q", upstream_, name});
        return path(name);
    }
    std::shared_ptr<const Reference> reference(const QString& fullName) {
        for (const auto& item : controller_->repositoryData()->references()->items()) {
            if (item->fullReference() == fullName)
                return item;
        }
        ADD_FAILURE() << fullName.toStdString();
        return nullptr;
    }
    template <typename Sheet> Sheet* shownSheet() const {
        return dynamic_cast<Sheet*>(tab_->sheetPresenter().currentSheet());
    }
    void cancelSheet() {
        if (TarnSheetController* sheet = tab_->sheetPresenter().currentSheet())
            sheet->cancelAction();
        waitForIdle();
    }
    std::string head(const std::string& repository) {
        return trim(git_result(repository, {"symbolic-ref", "-q", "HEAD"}).out);
    }

    std::string upstream_;
    std::vector<std::string> first_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

// Each command's rule over the states a repository can be in; the window's actions follow the rules of
// their commands once installed, and are disabled without them.
TEST_F(RepositoryCommandsTest, EachCommandIsEnabledExactlyInTheStatesItCanActIn) {
    using C = RepositoryCommand;
    const std::vector<C> commands{C::checkoutBranch, C::createBranch, C::merge,
                                  C::fastForward,    C::quickFetch,   C::quickPush,
                                  C::removeRemote,   C::bisectStart,  C::bisectGood};
    struct State {
        const char* name;
        std::function<std::string()> make;
        std::vector<bool> enabled; // in the order of commands
    };
    int count = 0;
    const auto clone = [&] { return cloneAs("state" + std::to_string(count++)); };
    const std::vector<State> states{
        {"clean", clone, {true, true, true, true, true, true, true, true, false}},
        {"tracked changes",
         [&] {
             const std::string repo = clone();
             write_file(repo.substr(root().size() + 1) + "/a.txt", "changed\n");
             return repo;
         },
         {true, true, true, true, true, true, true, true, false}},
        {"detached HEAD",
         [&] {
             const std::string repo = clone();
             git(repo, {"checkout", "-q", "--detach", "HEAD~1"});
             return repo;
         },
         {true, true, false, false, true, false, true, true, false}},
        {"behind its remote",
         [&] {
             const std::string repo = clone();
             git(repo, {"reset", "-q", "--hard", "HEAD~1"});
             return repo;
         },
         {true, true, true, true, true, true, true, true, false}},
        {"merge in progress",
         [&] {
             const std::string repo = clone();
             git(repo, {"checkout", "-q", "-b", "side", "HEAD~1"});
             commit_file(repo, "a.txt", "side\n", "side");
             git(repo, {"checkout", "-q", "main"});
             git_result(repo, {"merge", "side"});
             return repo;
         },
         {true, true, false, true, true, true, true, true, false}},
        {"bisect in progress",
         [&] {
             const std::string repo = clone();
             git(repo, {"bisect", "start"});
             git(repo, {"bisect", "bad"});
             git(repo, {"bisect", "good", first_.front()});
             return repo;
         },
         {true, true, false, false, true, false, true, false, true}},
        {"no remote",
         [&] {
             const std::string repo = clone();
             git(repo, {"remote", "remove", "origin"});
             return repo;
         },
         {true, true, true, false, false, false, false, true, false}},
        {"no commit yet",
         [&] { return init_repository("empty" + std::to_string(count++)); },
         {true, false, false, false, false, false, false, false, false}},
    };

    const struct {
        Action action;
        C command;
    } actions[] = {{Action::bisectStart, C::bisectStart},
                   {Action::bisectGood, C::bisectGood},
                   {Action::fastForwardCurrentBranch, C::fastForward},
                   {Action::createNewBranch, C::createBranch}};
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        open(state.make());
        const RepositoryCommandState facts = RepositoryCommandState::of(*controller_);
        for (size_t index = 0; index < commands.size(); ++index)
            EXPECT_EQ(isEnabled(commands[index], facts), state.enabled[index]) << "command " << index;

        TarnWindowController windowTab;
        windowTab.setRepositoryController(controller_.get());
        for (const auto& item : actions)
            EXPECT_FALSE(windowTab.isActionEnabled(item.action)) << int(item.action);
        installRepositoryMenuCommands(windowTab.commands());
        for (const auto& item : actions)
            EXPECT_EQ(windowTab.isActionEnabled(item.action), isEnabled(item.command, facts))
                << int(item.action);
        windowTab.setRepositoryController(nullptr);
    }
}

// A clean tree checks a local branch out at once; tracked changes open the sheet and HEAD stays; a remote
// branch goes through its local branch: behind it offers the fast-forward, drifted apart the sync, none
// the track sheet, and the same commit on the checked-out branch does nothing at all.
TEST_F(RepositoryCommandsTest, CheckoutPicksTheJobOrTheSheetThatTheBranchNeeds) {
    const std::string repo = cloneAs("repo");
    git(repo, {"branch", "feature"});
    git(repo, {"branch", "-q", "--track", "topic", "origin/topic"});
    git(repo, {"branch", "-q", "-f", "topic", "origin/topic~1"});
    open(repo);
    // The same tip as the checked-out branch's upstream: nothing.
    EXPECT_FALSE(
        CheckoutBranch::shared().checkout(*controller_, tab_.get(), reference("refs/remotes/origin/main")));
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    EXPECT_TRUE(
        controller_->jobQueue()
            ->loggedJobs([](const Job& job) { return job.name().startsWith(QStringLiteral("Checkout")); })
            .empty());

    // Clean: a job, no sheet.
    EXPECT_FALSE(
        CheckoutBranch::shared().checkout(*controller_, tab_.get(), reference("refs/heads/feature")));
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    ASSERT_TRUE(waitUntil([&] { return head(repo) == "refs/heads/feature"; }));
    waitForIdle();
    EXPECT_TRUE(controller_->errors.empty());
    git(repo, {"checkout", "-q", "main"});

    // Tracked changes: the sheet, and HEAD stays.
    write_file("repo/a.txt", "changed\n");
    reload();
    const auto sheet =
        CheckoutBranch::shared().checkout(*controller_, tab_.get(), reference("refs/heads/feature"));
    ASSERT_TRUE(dynamic_cast<CheckoutBranchController*>(sheet.get()));
    EXPECT_EQ(head(repo), "refs/heads/main");
    cancelSheet();
    git(repo, {"checkout", "-q", "--", "a.txt"});
    reload();

    // Behind its remote branch, on a clean tree: the checkout sheet with the fast-forward.
    {
        const auto behind = CheckoutBranch::shared().checkout(*controller_, tab_.get(),
                                                              reference("refs/remotes/origin/topic"));
        const auto* checkout = dynamic_cast<CheckoutBranchController*>(behind.get());
        ASSERT_TRUE(checkout);
        ASSERT_TRUE(checkout->fastForwardTo);
        EXPECT_EQ(checkout->fastForwardTo->fullReference(), QStringLiteral("refs/remotes/origin/topic"));
        EXPECT_EQ(checkout->localBranch->name(), QStringLiteral("topic"));
        cancelSheet();
    }
    // Drifted apart: the checkout-and-sync sheet.
    git(repo, {"branch", "-q", "-D", "topic"});
    git(repo, {"branch", "-q", "--track", "drifted", "origin/topic"});
    // Moved without touching its upstream ("git branch -f" would track origin/main instead).
    git(repo, {"update-ref", "refs/heads/drifted", "origin/main"});
    git(repo, {"checkout", "-q", "drifted"});
    commit_file(repo, "d.txt", "d\n", "drifted");
    git(repo, {"checkout", "-q", "main"});
    reload();
    {
        const auto sync = CheckoutBranch::shared().checkout(*controller_, tab_.get(),
                                                            reference("refs/remotes/origin/topic"));
        EXPECT_TRUE(dynamic_cast<CheckoutAndSyncController*>(sync.get()));
        cancelSheet();
    }
    // No local branch tracks it: the track sheet.
    git(repo, {"branch", "-q", "-D", "drifted"});
    reload();
    const auto track =
        CheckoutBranch::shared().checkout(*controller_, tab_.get(), reference("refs/remotes/origin/topic"));
    EXPECT_TRUE(dynamic_cast<TrackRemoteBranchController*>(track.get()));
    cancelSheet();
    EXPECT_EQ(head(repo), "refs/heads/main");
}

// The checkout job that runs without a sheet: git's refusal (an untracked file in the way) goes to the
// error window and the repository is read again without the stashes, which a checkout without a sheet never
// touches, selecting HEAD's commit, the one the user is still on. A job canceled while git runs says nothing
// but reads the repository again, since git may have changed it before it stopped.
TEST_F(RepositoryCommandsTest, TheCheckoutJobSelectsHeadAfterARefusalAndIsSilentOnceCanceled) {
    const std::string repo = cloneAs("repo");
    git(repo, {"branch", "-q", "--track", "topic", "origin/topic"});
    write_file("repo/t.txt", "in the way\n");
    open(repo);
    controller_->refreshes.clear();
    EXPECT_FALSE(CheckoutBranch::shared().checkout(*controller_, tab_.get(), reference("refs/heads/topic")));
    ASSERT_TRUE(waitUntil([&] { return !controller_->errors.empty(); }));
    waitForIdle();
    EXPECT_TRUE(controller_->errors.front().description().contains(QStringLiteral("t.txt")))
        << controller_->errors.front().description().toStdString();
    EXPECT_EQ(head(repo), "refs/heads/main");
    ASSERT_EQ(controller_->refreshes.size(), 1u);
    const auto& after = controller_->refreshes.front();
    EXPECT_EQ(after.subdomains, Subdomain::head | Subdomain::references | Subdomain::submodules |
                                    Subdomain::worktrees | Subdomain::bugTrackerSettings |
                                    Subdomain::customCommands | Subdomain::repositoryStatus |
                                    Subdomain::changedFiles);
    ASSERT_TRUE(after.select);
    EXPECT_TRUE(after.select->head);
    EXPECT_TRUE(after.select->commits.empty());
    const Subdomain jobRefresh = after.subdomains;

    // git waits in a filter of t.txt until it is let go; the job is canceled meanwhile.
    std::filesystem::remove(path("repo/t.txt"));
    const std::string started = path("started");
    const std::string release = path("release");
    write_file("repo/.git/info/attributes", "t.txt filter=wait\n");
    // The user's own filter: one of the repository's own configuration would not run untrusted.
    git(root(), {"config", "--global", "filter.wait.clean", "cat"});
    git(root(),
        {"config", "--global", "filter.wait.smudge",
         "sh -c 'touch \"" + started + "\"; while [ ! -e \"" + release + "\" ]; do sleep 0.1; done; cat'"});
    reload();
    controller_->errors.clear();
    controller_->refreshes.clear();
    EXPECT_FALSE(CheckoutBranch::shared().checkout(*controller_, tab_.get(), reference("refs/heads/topic")));
    // The checkout that runs now, not the refused one before it.
    const auto checkoutJob = [&]() -> std::shared_ptr<Job> {
        const auto jobs = controller_->jobQueue()->loggedJobs([](const Job& job) {
            return job.name() == QStringLiteral("Checkout 'topic'") &&
                   job.monitor().state() == JobMonitorState::inProgress;
        });
        return jobs.empty() ? nullptr : jobs.front();
    };
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(started) && checkoutJob(); },
                          std::chrono::seconds(60)));
    checkoutJob()->monitor().cancel();
    write_file("release", "");
    waitForIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller_->errors.empty());
    ASSERT_EQ(controller_->refreshes.size(), 1u);
    EXPECT_EQ(controller_->refreshes.front().subdomains, jobRefresh);
}

// A branch that is not checked out moves to its upstream without touching the working tree; one without
// an upstream among the remote branches cannot be fast-forwarded.
TEST_F(RepositoryCommandsTest, FastForwardMovesABranchThatIsNotCheckedOut) {
    const std::string repo = cloneAs("repo");
    git(repo, {"branch", "-q", "--track", "topic", "origin/topic"});
    git(repo, {"branch", "-q", "-f", "topic", "origin/topic~2"});
    git(repo, {"branch", "-q", "loose"});
    write_file("repo/a.txt", "changed\n");
    open(repo);
    const std::string status = git(repo, {"status", "--porcelain"});
    EXPECT_FALSE(FastForward::shared().execute(
        *controller_, std::dynamic_pointer_cast<const LocalBranch>(reference("refs/heads/loose"))));
    ASSERT_TRUE(FastForward::shared().execute(
        *controller_, std::dynamic_pointer_cast<const LocalBranch>(reference("refs/heads/topic"))));
    waitForIdle();
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(git(repo, {"rev-parse", "topic"}), git(repo, {"rev-parse", "origin/topic"}));
    EXPECT_EQ(git(repo, {"status", "--porcelain"}), status);
    EXPECT_EQ(head(repo), "refs/heads/main");
    const auto jobs = controller_->jobQueue()->loggedJobs([](const Job&) { return true; });
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.front()->name(), QStringLiteral("Fast-forward 'topic'"));
}

// Start, then marks on the checked-out commit; the step that finds the commit shows git's report.
TEST_F(RepositoryCommandsTest, BisectStepsEndWithTheFirstBadCommitInTheErrorWindow) {
    const std::string repo = cloneAs("repo");
    open(repo);
    EXPECT_FALSE(Bisect::shared().execute(*controller_, Bisect::Action::good));
    ASSERT_TRUE(Bisect::shared().execute(*controller_, Bisect::Action::start));
    waitForIdle();
    reload();
    ASSERT_TRUE(Bisect::shared().execute(*controller_, Bisect::Action::bad));
    waitForIdle();
    git(repo, {"checkout", "-q", first_.front()});
    reload();
    ASSERT_TRUE(Bisect::shared().execute(*controller_, Bisect::Action::good));
    waitForIdle();
    reload();
    EXPECT_EQ(trim(git(repo, {"rev-parse", "HEAD"})), first_[1]);
    EXPECT_TRUE(controller_->errors.empty());
    ASSERT_TRUE(Bisect::shared().execute(*controller_, Bisect::Action::bad));
    ASSERT_TRUE(waitUntil([&] { return !controller_->errors.empty(); }));
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_TRUE(controller_->errors.front().message().contains(QStringLiteral("is the first bad commit")));
    EXPECT_TRUE(controller_->errors.front().message().contains(QString::fromStdString(first_[1])));
    const auto jobs = controller_->jobQueue()->loggedJobs([](const Job&) { return true; });
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.front()->name(), QStringLiteral("Bisect: Bad"));
    reload();
    ASSERT_TRUE(Bisect::shared().execute(*controller_, Bisect::Action::reset));
    waitForIdle();
    EXPECT_EQ(head(repo), "refs/heads/main");
}

// The switch writes the opposite of what the remote has; the removal asks first and acts only on Delete;
// the quick fetch takes "origin" before the first remote.
TEST_F(RepositoryCommandsTest, RemoteCommandsRunInJobsAndAgreeWithGit) {
    const std::string repo = cloneAs("repo");
    git(repo, {"remote", "add", "another", upstream_});
    open(repo);
    const auto origin = [&] {
        for (const Remote& remote : controller_->repositoryData()->remotes()->items())
            if (remote.name() == QStringLiteral("origin"))
                return remote;
        return Remote(QString(), RepositoryUrl(QString()));
    };
    ASSERT_TRUE(DisableAutomaticFetch::shared().execute(*controller_, origin()));
    waitForIdle();
    EXPECT_EQ(git(repo, {"config", "remote.origin.disableimplicitfetch"}), "true\n");
    reload();
    ASSERT_TRUE(origin().disableImplicitFetch());
    ASSERT_TRUE(DisableAutomaticFetch::shared().execute(*controller_, origin()));
    waitForIdle();
    EXPECT_EQ(git(repo, {"config", "remote.origin.disableimplicitfetch"}), "false\n");

    ASSERT_TRUE(Fetch::shared().execute(*controller_));
    waitForIdle();
    const auto jobs = controller_->jobQueue()->loggedJobs([](const Job&) { return true; });
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.front()->name(), QStringLiteral("Fetch 'origin'"));

    for (const int button : {1, 0}) {
        SCOPED_TRACE(button);
        reload();
        const auto alert = std::dynamic_pointer_cast<AlertSheetController>(
            RemoveRemote::shared().execute(*controller_, tab_.get(), origin()));
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->messageText(),
                  QStringLiteral("Are you sure you want to delete reference to remote 'origin'?"));
        alert->window();
        alert->chooseButton(button);
        waitForIdle();
        EXPECT_EQ(git(repo, {"remote"}), button == 1 ? "another\norigin\n" : "another\n");
    }
    EXPECT_TRUE(controller_->errors.empty());
}
