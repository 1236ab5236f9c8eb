/*
 * Drives the sheets for creating, checking out and tracking a branch against real git
 * repositories, and checks both what the sheets show and what git holds afterwards. A test
 * prepares the working tree and the stored defaults, calls open() to load the clone, gets a sheet
 * from a command's execute(), then edits its widgets and submits or cancels it. Submitted work
 * finishes in job queues after the click, so a test waits with sheetEnded() before it reads git
 * state, errors or refreshes. The fixture keeps the clone's path, a test window and the tab that
 * owns the sheet presenter and one of the two queues.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "Commands/CheckoutBranch.h"
#include "Commands/CreateBranch.h"
#include "Commands/TrackRemoteBranch.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CheckoutBranchController.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Git/RepositoryConfig.h"
#include "LoadedRepositorySupport.h"
#include "Platform/UserDefaultsByKey.h"
#include "ReferenceLookup.h"
#include "SheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

// A clone whose remote has "topic" (the first of five lines of a.txt changed) and "feature/x"; the clone
// has "main" and a local "feature" at main.
class BranchSheetsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        const std::string upstream = init_repository("upstream");
        commit_file(upstream, "a.txt", "1\n2\n3\n4\n5\n", "first");
        git(upstream, {"branch", "feature/x"});
        git(upstream, {"checkout", "-q", "-b", "topic"});
        commit_file(upstream, "a.txt", "one\n2\n3\n4\n5\n", "on topic");
        git(upstream, {"checkout", "-q", "main"});
        git(root(), {"clone", "-q", upstream, "repo"});
        repo_ = path("repo");
        git(repo_, {"branch", "feature"});
        git(repo_, {"tag", "tagged"});
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
        // The remembered name is static and outlives a test, so a name left by one test would show
        // up in the first sheet of the next. It is cleared here and again in TearDown().
        CreateBranchWindowController::unsubmittedBranchName().reset();
    }
    void TearDown() override {
        CreateBranchWindowController::unsubmittedBranchName().reset();
        LoadedRepositoryTest::TearDown();
    }

    // A change of line 5, which git will not carry to topic by itself but which applies there.
    void makeConflictingChange() { write_file("repo/a.txt", "1\n2\n3\n4\nfive\n"); }

    template <typename Sheet> Sheet* shownSheet() const {
        return dynamic_cast<Sheet*>(tab_->sheetPresenter().currentSheet());
    }
    // Waits in two steps: first until the presenter has no sheets, then until neither the
    // controller's queue nor the tab's sheet queue has running jobs. A closed sheet alone does not
    // prove that git has finished. If the first wait times out, the second is skipped and the
    // result is false.
    bool sheetEnded() {
        return waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }) && waitUntil([&] {
                   return !controller_->jobQueue()->hasRunningJobs() &&
                          !tab_->sheetJobQueue()->hasRunningJobs();
               });
    }
    // Looks in the data the controller has loaded, not in git, so open() has to come first and a
    // ref made later needs a reload. Takes the full name, such as refs/heads/feature.
    std::shared_ptr<const Reference> reference(const QString& fullName) {
        return tarn::test::referenceNamed(*controller_->repositoryData(), fullName);
    }
    // The output of the tab's last logged job.
    QString lastJobOutput() {
        // The filter accepts every logged job, so the last entry is the newest of any kind. With
        // nothing logged the result is an empty string, which makes a contains() check fail
        // instead of reading past the end.
        const auto jobs = tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; });
        return jobs.empty() ? QString() : jobs.back()->monitor().output();
    }

    // Git ends its output with a newline, so "main\n" becomes "main" and compares directly. The
    // result is empty when HEAD is detached.
    std::string current() { return OperationTrim(git(repo_, {"branch", "--show-current"})); }
    // Left untrimmed, since tests only compare one reading with another. An unstaged edit reads "
    // M a.txt", so an equal reading also shows that the edit did not come back staged.
    std::string porcelain() { return git(repo_, {"status", "--porcelain"}); }
    std::string stashList() { return git(repo_, {"stash", "list"}); }
    // Strips trailing newlines only; spaces and inner newlines stay.
    static std::string OperationTrim(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::string repo_;
    tarn::test::TestWindow window_;
    // Declared after window_, so it is destroyed before the window it was added to.
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

TEST_F(BranchSheetsTest, CreateBranchChecksTheNameAsItIsTyped) {
    open(repo_);
    const auto sheet = CreateBranch::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    // Only local branches count as taken: "Feature" clashes with the local feature despite its
    // capital, while the tag tagged and the remote's topic leave their names free. An empty name
    // disables the button without showing a message.
    const struct {
        const char* typed;
        SheetStatus status;
        const char* message;
        bool enabled;
    } cases[] = {
        {"Feature", SheetStatus::warning, "Branch Feature already exists", false},
        {"tagged", SheetStatus::idle, nullptr, true},
        {"topic", SheetStatus::idle, nullptr, true},
        {"a..b", SheetStatus::error, "Name cannot contain '..'", false},
        {"-x", SheetStatus::error, "Name cannot begin with '-'", false},
        {"", SheetStatus::idle, nullptr, false},
        {"new/work", SheetStatus::idle, nullptr, true},
    };
    // All rows go through the same sheet, so each one also checks that the previous state is gone:
    // "tagged" must hide the warning that "Feature" raised.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->branchNameTextField->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet->submitButton().isEnabled(), c.enabled);
        // A null message means that the label itself must be hidden, not merely empty.
        EXPECT_EQ(!sheet->statusLabel->isHidden(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(sheet->statusLabel->text(), QString::fromUtf8(c.message));
        }
    }
    sheet->cancelAction();
}

TEST_F(BranchSheetsTest, CreateBranchShowsTheLocalChangesOnlyForACheckoutOfADirtyTree) {
    makeConflictingChange();
    open(repo_);
    const auto sheet = CreateBranch::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    // No start point was passed to execute(), so the sheet falls back to the checked out branch.
    EXPECT_EQ(sheet->gitPoint->objectName(), QStringLiteral("refs/heads/main"));
    // The tree is dirty throughout, so the checkbox alone decides whether the options show.
    // Unchecked comes first, which makes the second pass test that the window grows when the
    // options appear.
    for (const bool checkout : {false, true}) {
        SCOPED_TRACE(checkout);
        sheet->checkoutCheckbox->setChecked(checkout);
        EXPECT_EQ(!sheet->localChangesOptionsView->isHidden(), checkout);
        EXPECT_EQ(sheet->window()->height(), checkout
                                                 ? CreateBranchWindowController::heightWithLocalChanges
                                                 : CreateBranchWindowController::heightWithoutLocalChanges);
        EXPECT_EQ(sheet->submitButton().text(), checkout ? "Create and Checkout" : "Create");
    }
    sheet->cancelAction();
}

TEST_F(BranchSheetsTest, CreateBranchStashesAndReappliesAndRemembersTheFolder) {
    makeConflictingChange();
    // Set before the sheet opens, because the sheet takes its initial radio button from this
    // default.
    byKey(defaults()).set(QStringLiteral("checkoutStashAndReapply"), true);
    open(repo_);
    const std::string before = porcelain();
    const auto sheet =
        CreateBranch::shared().execute(*controller_, tab_.get(), reference("refs/remotes/origin/topic"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->localChangesOptionsView->stashAndReapplyRadioButton->isChecked());
    sheet->checkoutCheckbox->setChecked(true);
    sheet->branchNameTextField->setText(QStringLiteral("work/topic"));
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(current(), "work/topic");
    EXPECT_EQ(porcelain(), before);
    EXPECT_EQ(stashList(), "");
    EXPECT_TRUE(lastJobOutput().contains(LocalChangesOperation::checkoutRetryNotice() + "\n\n"));
    // git config exits with 1 when a key is missing. The new branch starts at origin/topic but
    // must not track it, although git by default sets up tracking for a branch started from a
    // remote one.
    EXPECT_EQ(git_result(repo_, {"config", "branch.work/topic.merge"}).exit_code, 1);
    // The folder is kept with its slash: "work/topic" gives "work/".
    EXPECT_EQ(controller_->repositoryConfig()->recentNewBranchPrefix(), QStringLiteral("work/"));

    // The next sheet starts in that folder.
    reload();
    const auto next = CreateBranch::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->branchNameTextField->text(), QStringLiteral("work/"));
    next->cancelAction();
}

TEST_F(BranchSheetsTest, AFailedCreationKeepsTheNameForTheNextSheet) {
    open(repo_);
    const auto sheet = CreateBranch::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    // Without a checkout the only step that can fail is creating the branch, so the one error
    // expected below comes from git refusing the name.
    sheet->checkoutCheckbox->setChecked(false);
    // The rules leave spaces to the formatter, which only rewrites typing; git refuses the name.
    sheet->branchNameTextField->setText(QStringLiteral("bad name"));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(CreateBranchWindowController::unsubmittedBranchName(), QStringLiteral("bad name"));
    const auto next = CreateBranch::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->branchNameTextField->text(), QStringLiteral("bad name"));
    next->cancelAction();
}

TEST_F(BranchSheetsTest, CheckoutOfACleanTreeNeedsNoSheet) {
    open(repo_);
    const auto feature = std::dynamic_pointer_cast<const LocalBranch>(reference("refs/heads/feature"));
    // A null result means that no sheet was needed, not that nothing happened: the checkout has
    // been started and ends later, hence the polling of git below.
    EXPECT_FALSE(CheckoutBranch::shared().execute(*controller_, tab_.get(), feature));
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
    ASSERT_TRUE(waitUntil([&] { return current() == "feature"; }));
    // Git can report the new branch before the job has ended, so the errors are read only once
    // everything is idle.
    waitForIdle();
    EXPECT_TRUE(controller_->errors.empty());
}

TEST_F(BranchSheetsTest, CheckoutBranchSheetNamesItsChoicesAndRunsThem) {
    // Puts local-topic on the same commit as origin/topic, so switching to it from main has to
    // rewrite a.txt and collides with the local edit.
    git(repo_, {"branch", "-q", "--no-track", "local-topic", "origin/topic"});
    makeConflictingChange();
    open(repo_);
    const auto localTopic = std::dynamic_pointer_cast<const LocalBranch>(reference("refs/heads/local-topic"));
    const auto originTopic =
        std::dynamic_pointer_cast<const RemoteBranch>(reference("refs/remotes/origin/topic"));
    {
        // Passing the remote branch as well turns the sheet into checkout and fast-forward. It is
        // canceled in its own scope, so HEAD and the edit are unchanged when the cases below
        // start.
        const auto sheet =
            CheckoutBranch::shared().execute(*controller_, tab_.get(), localTopic, originTopic);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->messageLabel->text(), "Checkout and Fast-Forward");
        EXPECT_EQ(sheet->submitButton().text(), "Checkout and Fast-Forward");
        EXPECT_FALSE(sheet->fastForwardView->isHidden());
        sheet->cancelAction();
        waitForIdle();
    }
    const std::string before = porcelain();
    // The order matters. The refused checkout leaves HEAD on main, so the second case starts from
    // main too; the other way round, the plain checkout would already be on local-topic and have
    // nothing to refuse.
    const struct {
        const char* name;
        bool stashAndReapply;
        bool switched;
    } cases[] = {{"do not change", false, false}, {"stash and reapply", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        byKey(defaults()).set(QStringLiteral("checkoutStashAndReapply"), c.stashAndReapply);
        const auto sheet = CheckoutBranch::shared().execute(*controller_, tab_.get(), localTopic);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->messageLabel->text(), "Checkout");
        EXPECT_TRUE(sheet->fastForwardView->isHidden());
        EXPECT_FALSE(sheet->localChangesOptionsView->isHidden());
        sheet->submitButton().click();
        // Checked straight after the click, while the sheet is still there; once sheetEnded()
        // returns it has been dismissed.
        EXPECT_FALSE(sheet->cancelButton->isEnabled());
        ASSERT_TRUE(sheetEnded());
        EXPECT_EQ(current(), c.switched ? "local-topic" : "main");
        EXPECT_EQ(porcelain(), before);
        EXPECT_EQ(stashList(), "");
        EXPECT_EQ(controller_->errors.size(), c.switched ? 0u : 1u);
        if (!c.switched) {
            EXPECT_TRUE(
                controller_->errors.front().is(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten));
            // Errors pile up in the controller, so without this the second case would count the
            // first one's error and not see 0.
            controller_->errors.clear();
        }
        // Submitting keeps the chosen option as the default for later sheets.
        EXPECT_EQ(byKey(defaults()).boolForKey(QStringLiteral("checkoutStashAndReapply")), c.stashAndReapply);
    }
}

TEST_F(BranchSheetsTest, TrackProposesTheNameAndChecksIt) {
    // Git treats ref names as paths, so feature and feature/x cannot both exist as local branches.
    // The first has to go before the second can be created.
    git(repo_, {"branch", "-q", "-D", "feature"});
    git(repo_, {"branch", "-q", "feature/x", "origin/feature/x"});
    open(repo_);
    const auto remote =
        std::dynamic_pointer_cast<const RemoteBranch>(reference("refs/remotes/origin/feature/x"));
    const auto sheet = TrackRemoteBranch::shared().execute(*controller_, tab_.get(), remote);
    ASSERT_TRUE(sheet);
    // The remote's name is dropped from the proposal, and it is offered even though a local
    // feature/x already exists.
    EXPECT_EQ(sheet->localBranchNameTextField->text(), QStringLiteral("feature/x"));
    EXPECT_EQ(sheet->submitButton().text(), "Track");
    EXPECT_TRUE(sheet->localChangesOptionsView->isHidden());
    const struct {
        const char* typed;
        const char* message;
        bool enabled;
    } cases[] = {
        {"Feature/X", "Local branch Feature/X already exists", false},
        {"x/", nullptr, true},
        {"a//b", "Name cannot contain multiple '/'", false},
        {"mine", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->localBranchNameTextField->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet->submitButton().isEnabled(), c.enabled);
        if (c.message)
            EXPECT_EQ(sheet->statusLabel->text(), QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(sheet->statusLabel->isHidden());
    }
    // A canceled sheet reads the repository again and leaves the commit list's selection alone.
    controller_->refreshes.clear();
    sheet->cancelAction();
    ASSERT_TRUE(sheetEnded());
    ASSERT_FALSE(controller_->refreshes.empty());
    EXPECT_FALSE(controller_->refreshes.front().select.has_value());
}

TEST_F(BranchSheetsTest, TrackStashesAndReappliesTheChanges) {
    makeConflictingChange();
    byKey(defaults()).set(QStringLiteral("checkoutStashAndReapply"), true);
    open(repo_);
    const std::string before = porcelain();
    const auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference("refs/remotes/origin/topic"));
    const auto sheet = TrackRemoteBranch::shared().execute(*controller_, tab_.get(), remote);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->localChangesOptionsView->isHidden());
    // Drops the refreshes caused by loading, so that front() below is the first one caused by the
    // submission.
    controller_->refreshes.clear();
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(current(), "topic");
    // The list goes to the new branch.
    ASSERT_FALSE(controller_->refreshes.empty());
    ASSERT_TRUE(controller_->refreshes.front().select.has_value());
    EXPECT_TRUE(controller_->refreshes.front().select->head);
    // Unlike a branch made with the create sheet, this one must have an upstream.
    EXPECT_EQ(OperationTrim(git(repo_, {"config", "branch.topic.merge"})), "refs/heads/topic");
    EXPECT_EQ(porcelain(), before);
    EXPECT_EQ(stashList(), "");
    EXPECT_TRUE(lastJobOutput().contains(LocalChangesOperation::checkoutRetryNotice() + "\n\n"));
}

TEST_F(BranchSheetsTest, HoldingAltAloneLeavesTheChangesInTheStash) {
    makeConflictingChange();
    byKey(defaults()).set(QStringLiteral("checkoutStashAndReapply"), true);
    open(repo_);
    const auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference("refs/remotes/origin/topic"));
    const auto sheet = TrackRemoteBranch::shared().execute(*controller_, tab_.get(), remote);
    ASSERT_TRUE(sheet);
    QRadioButton* stash = sheet->localChangesOptionsView->stashAndReapplyRadioButton;
    // The key has to stay down until after the click, since the held modifier is what turns stash
    // and reapply into leaving the stash. The label follows the key both ways.
    QTest::keyPress(sheet->localBranchNameTextField, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(stash->text(), QStringLiteral("Leave as stash"));
    // Makes sure the simulated key press is visible to a query of the keyboard state; otherwise
    // the click would test the ordinary path.
    ASSERT_TRUE(isAltKeyAlone(QGuiApplication::queryKeyboardModifiers()));
    sheet->submitButton().click();
    QTest::keyRelease(sheet->localBranchNameTextField, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(stash->text(), QStringLiteral("Stash and reapply"));
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(current(), "topic");
    EXPECT_EQ(read_file("repo/a.txt"), "one\n2\n3\n4\n5\n");
    const std::string list = stashList();
    // git stash list prints one line per entry, so one newline means exactly one stash.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1);
    EXPECT_NE(list.find("Autostash. Switch from 'main' to 'topic' "), std::string::npos) << list;
    // The default was true when the sheet opened, so submitting with Alt held must have stored
    // false.
    EXPECT_FALSE(byKey(defaults()).boolForKey(QStringLiteral("checkoutStashAndReapply")));
}
