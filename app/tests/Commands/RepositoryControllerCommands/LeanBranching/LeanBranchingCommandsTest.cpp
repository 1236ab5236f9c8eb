// The lean-branching commands and sheets on a loaded repository tab, on the offscreen platform.

#include <filesystem>

#include <gtest/gtest.h>

#include "Commands/RepositoryControllerCommands/LeanBranching/LeanBranchingCommands.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/LeanBranching/LeanBranchingFinishController.h"
#include "Controllers/Sheets/LeanBranching/LeanBranchingStartController.h"
#include "Git/Commands/LeanBranching/SyncState.h"
#include "Git/RepositoryConfig.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "SheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

// "repo", a clone of "upstream" (one commit on main), with a local "feature" of two commits.
class LeanBranchingCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    // The author is set in the clone's own configuration before the commits on "feature". Nothing
    // is loaded yet at the end: a test first adds what it needs to the repositories and then calls
    // open().
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        const std::string upstream = init_repository("upstream");
        commit_file(upstream, "a.txt", "a\n", "First");
        git(root(), {"clone", "-q", upstream, "repo"});
        repo_ = path("repo");
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        git(repo_, {"checkout", "-q", "-b", "feature"});
        commit_file(repo_, "f1.txt", "1\n", "One");
        commit_file(repo_, "f2.txt", "2\n", "Two");
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
        // The remembered name is shared by the whole process, so a name typed in one test would
        // otherwise turn up in the sheet of the next. TearDown clears it again for tests outside
        // this fixture.
        LeanBranchingStartController::rememberedBranchName().reset();
    }
    void TearDown() override {
        LeanBranchingStartController::rememberedBranchName().reset();
        LoadedRepositoryTest::TearDown();
    }

    // Waits for the sheet to go first and then for both job queues, the repository's and the
    // sheet's own, to run dry. The second wait is skipped if the first times out, and the result
    // is then false.
    bool sheetEnded() {
        return waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }) && waitUntil([&] {
                   return !controller_->jobQueue()->hasRunningJobs() &&
                          !tab_->sheetJobQueue()->hasRunningJobs();
               });
    }
    std::shared_ptr<const Reference> reference(const QString& fullName) {
        for (const auto& item : controller_->repositoryData()->references()->items())
            if (item->fullReference() == fullName)
                return item;
        // An unknown name fails the test without stopping it, and the caller gets null.
        ADD_FAILURE() << fullName.toStdString();
        return nullptr;
    }
    // git ends its output with a newline. Comparisons with literals strip it, while two raw
    // outputs of git can be compared as they are.
    std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Chooses Sync and waits for its job and report: the job's last message.
    QString syncAndMessage() {
        leanBranchingSync(*controller_);
        // The events are processed inside the wait because the job reports back through the event
        // loop.
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return !controller_->jobQueue()->hasRunningJobs();
        }));
        // One more round after the queue has run dry, for what the job's end has posted.
        QCoreApplication::processEvents();
        // The newest job comes first in the log, so front() is the sync just run even when an
        // earlier one is logged too.
        const auto jobs = controller_->jobQueue()->loggedJobs(
            [](const Job& job) { return job.name().startsWith(QStringLiteral("Sync 'feature'")); });
        return jobs.empty() ? QString() : jobs.front()->monitor().progressMessage().value_or(QString());
    }

    std::string repo_;
    tarn::test::TestWindow window_;
    // Declared after window_, which made it, and therefore destroyed before it.
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

TEST_F(LeanBranchingCommandsTest, StartSheetChecksTheNameAndCreatesTheBranchFromMain) {
    open(repo_);
    const auto main = std::dynamic_pointer_cast<const Branch>(reference("refs/remotes/origin/main"));
    // The sheet starts from the remote branch origin/main although "feature" is checked out, so
    // the checks after the submit can tell the two starting points apart.
    const auto sheet = LeanBranchingStart::execute(*controller_, tab_.get(), main);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Create"));
    EXPECT_TRUE(sheet->localChangesOptionsView->isHidden()) << "a clean tree";
    // A null message stands for a hidden status label. The empty name is the case where the button
    // is off without any explanation.
    const struct {
        const char* typed;
        const char* message;
        bool enabled;
    } cases[] = {
        {"Feature", "Branch Feature already exists", false},
        {"main", "Branch main already exists", false},
        {"a..b", "Name cannot contain '..'", false},
        {"", nullptr, false},
        {"work/new", nullptr, true},
    };
    // The names go through one sheet in turn, so each row also checks that the message of the row
    // before is replaced or hidden. "Feature" collides with the existing "feature": the comparison
    // ignores case, and the message repeats what was typed. The valid name has to stay last,
    // because the click after the loop submits what the field then holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->branchNameTextField->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet->submitButton().isEnabled(), c.enabled);
        EXPECT_EQ(!sheet->statusLabel->isHidden(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(sheet->statusLabel->text(), QString::fromUtf8(c.message));
        }
    }
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(trimmed(git(repo_, {"branch", "--show-current"})), "work/new");
    // The new branch begins at origin/main, so the two commits of "feature" are not part of it.
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), git(repo_, {"rev-parse", "origin/main"}));
    // git config exits with 1 for a key that is not set. By default git would make a branch
    // started from origin/main track it.
    EXPECT_EQ(git_result(repo_, {"config", "branch.work/new.merge"}).exit_code, 1) << "no upstream";
    // The remembered prefix is the part of "work/new" up to and including the slash.
    EXPECT_EQ(controller_->repositoryConfig()->recentNewBranchPrefix(), QStringLiteral("work/"));
}

TEST_F(LeanBranchingCommandsTest, FinishRefusesLocalChangesAndMergesTheBranch) {
    // a.txt is tracked, so this counts as a local change, unlike the untracked file written
    // further down.
    write_file("repo/a.txt", "changed\n");
    open(repo_);
    const auto main = reference("refs/heads/main");
    // A refusal gives no sheet and puts its reason in the controller's errors at once, so there is
    // nothing to wait for.
    EXPECT_FALSE(LeanBranchingFinish::execute(*controller_, tab_.get(), main));
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors[0].description(),
              QStringLiteral("Cannot sync: You have unstaged changes. Please commit or stash them"));

    git(repo_, {"checkout", "--", "a.txt"});
    write_file("repo/untracked.txt", "new\n");
    controller_->errors.clear();
    reload();
    // Read before the merge, to compare with the merge commit's second parent afterwards.
    const std::string feature = trimmed(git(repo_, {"rev-parse", "feature"}));
    const auto sheet = LeanBranchingFinish::execute(*controller_, tab_.get(), reference("refs/heads/main"));
    ASSERT_TRUE(sheet) << "untracked files count as clean";
    EXPECT_EQ(sheet->informativeLabel->text(), QStringLiteral("Finish 'feature' and merge it into 'main'"));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(trimmed(git(repo_, {"branch", "--show-current"})), "main");
    // main is an ancestor of "feature" here, so git could simply have moved it forward. main^2
    // exists only if a merge commit was made, and it must be the old tip of the branch.
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "main^2"})), feature) << "two commits: a merge commit";
}

// The sheet still opens for a branch that lacks a commit of main, but it explains itself in the
// status label and cannot be submitted.
TEST_F(LeanBranchingCommandsTest, FinishSheetKeepsSubmitOffWhileTheBranchIsBehindMain) {
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "Main moved");
    git(repo_, {"checkout", "-q", "feature"});
    open(repo_);
    const auto sheet = LeanBranchingFinish::execute(*controller_, tab_.get(), reference("refs/heads/main"));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("You must sync 'feature' with 'main' first"));
    sheet->cancelAction();
}

TEST_F(LeanBranchingCommandsTest, SyncCommandRebasesOntoMainAndDropsItsState) {
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "Main moved");
    git(repo_, {"checkout", "-q", "feature"});
    open(repo_);
    leanBranchingSync(*controller_);
    ASSERT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
    // "feature" has two commits of its own, so feature~2 is the commit it is based on. It equals
    // main only once both commits have been replayed on top of "Main moved".
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return trimmed(git(repo_, {"rev-parse", "feature~2"})) == trimmed(git(repo_, {"rev-parse", "main"}));
    }));
    EXPECT_TRUE(controller_->errors.empty());
    // A sync that has finished leaves no saved state behind.
    EXPECT_FALSE(SyncState::exists(*controller_->gitModule()));
}

// The sync fetches first, so that what the colleagues pushed is what it syncs with, and ends with what it
// did; a sync with nothing to do says so. A sync that cannot start says why.
TEST_F(LeanBranchingCommandsTest, SyncFetchesFirstAndSaysWhatItDid) {
    // Committed after SetUp made the clone, so the clone can learn of this commit only through a
    // fetch.
    const std::string pushed = commit_file("upstream", "u.txt", "u\n", "Pushed by a colleague");
    open(repo_);
    // Hides the fixture's function of the same name within this test. It returns the optional
    // message itself, so a job without a message would not compare equal to the expected text.
    const auto syncAndMessage = [&] {
        leanBranchingSync(*controller_);
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return !controller_->jobQueue()->hasRunningJobs();
        }));
        const auto jobs = controller_->jobQueue()->loggedJobs(
            [](const Job& job) { return job.name().startsWith(QStringLiteral("Sync 'feature'")); });
        return jobs.empty() ? QString() : jobs.front()->monitor().progressMessage();
    };
    EXPECT_EQ(syncAndMessage(), QStringLiteral("Synced 'feature' with 'origin/main'"));
    // The rebase went onto the commit just fetched, not onto the origin/main that the clone knew
    // when the tab was opened.
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "feature~2"})), trimmed(pushed));
    EXPECT_TRUE(controller_->errors.empty());
    // The first sync moved the branch and fetched, so the tab reads the repository again before
    // the second one.
    reload();
    EXPECT_EQ(syncAndMessage(), QStringLiteral("'feature' was already in sync with 'origin/main'"));
    EXPECT_TRUE(controller_->errors.empty());

    git(repo_, {"checkout", "-q", "--detach"});
    reload();
    // Without a branch the refusal comes before any job is started, which is why the error can be
    // checked right after the call.
    LeanBranchingStartSync::execute(*controller_);
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors[0].description(), QStringLiteral("Cannot sync: no branch is checked out"));
}

TEST_F(LeanBranchingCommandsTest, SyncIsRefusedWhileTheLocalMainDivergedFromItsUpstream) {
    // The upstream commit is made on "other" and main is then moved to it, which git allows
    // because main is no longer the checked-out branch there.
    git("upstream", {"checkout", "-q", "-b", "other"});
    commit_file("upstream", "u.txt", "u\n", "Upstream");
    git("upstream", {"branch", "-q", "-f", "main", "other"});
    // Fetched before the tab opens, so the divergence is already known: origin/main has u.txt, the
    // local main has m.txt, and neither contains the other. The sync can thus be refused without a
    // fetch of its own.
    git(repo_, {"fetch", "-q", "origin"});
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "Main moved");
    git(repo_, {"checkout", "-q", "feature"});
    open(repo_);
    LeanBranchingStartSync::execute(*controller_);
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(
        controller_->errors[0].description(),
        QStringLiteral("'main' is not in sync with 'origin/main'. You must checkout and sync 'main' first."));
    // The refusal comes before any sync state is written, so there is nothing left to continue or
    // abort.
    EXPECT_FALSE(SyncState::exists(*controller_->gitModule()));
}

// Out of reach of its remote the sync works from the last fetch, which is all that a branch without
// upstream needs to be rebased onto the local main, and its message says so.
TEST_F(LeanBranchingCommandsTest, SyncWithoutItsRemoteWorksFromTheLastFetch) {
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "Main moved");
    git(repo_, {"checkout", "-q", "feature"});
    // The clone's origin still points to the old path, so its fetch fails. The rename has to come
    // after SetUp, which cloned from there.
    std::filesystem::rename(path("upstream"), path("gone"));
    open(repo_);
    EXPECT_EQ(
        syncAndMessage(),
        QStringLiteral("Synced 'feature' with 'main' as of the last fetch: 'origin' could not be fetched"));
    EXPECT_TRUE(controller_->errors.empty()) << controller_->errors.front().description().toStdString();
    // The base is the local main, which is one commit ahead of the last fetched origin/main and so
    // already contains it.
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "feature~2"})), trimmed(git(repo_, {"rev-parse", "main"})));
    EXPECT_FALSE(SyncState::exists(*controller_->gitModule()));
}

// The local main was only ahead of origin/main when Sync was chosen; the sync's fetch brings a colleague's
// commit, so the two have diverged and the sync is refused over what the fetch brought.
TEST_F(LeanBranchingCommandsTest, SyncChecksTheLocalMainAgainAfterItsFetch) {
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "Main moved");
    git(repo_, {"checkout", "-q", "feature"});
    // Not fetched here: when the tab opens, main still looks merely one commit ahead of
    // origin/main, and only the sync's own fetch reveals the divergence.
    const std::string pushed = commit_file("upstream", "u.txt", "u\n", "Pushed by a colleague");
    // Kept to show below that the refused sync has not rewritten the branch.
    const std::string feature = git(repo_, {"rev-parse", "feature"});
    open(repo_);
    // The message is not used. The call serves to run the job to its end, since this refusal comes
    // from within the job and not from the check before it.
    syncAndMessage();
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(
        controller_->errors[0].description(),
        QStringLiteral("'main' is not in sync with 'origin/main'. You must checkout and sync 'main' first."));
    // origin/main has moved to the colleague's commit, which proves that the refusal came after
    // the fetch and that what was fetched is kept.
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "origin/main"})), trimmed(pushed)) << "fetched";
    EXPECT_EQ(git(repo_, {"rev-parse", "feature"}), feature);
    EXPECT_FALSE(SyncState::exists(*controller_->gitModule()));
}

} // namespace
