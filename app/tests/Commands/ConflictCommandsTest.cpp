// Aborting what git is in the middle of, against repositories that git left mid-merge, mid-rebase or
// mid-bisect: after the abort git's status is clean, the merge or rebase state is gone and the branch is
// back where it was.

#include <filesystem>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Commands/ConflictCommands.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryStatus.h"
#include "SheetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Kind = RepositoryState::Kind;

class AbortConflictTest : public tarn::test::LoadedRepositoryTest {
protected:
    // "main" and "topic" change the same line of a.txt.
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "base\n", "Base");
        git(repo_, {"checkout", "-q", "-b", "topic"});
        commit_file(repo_, "a.txt", "topic\n", "Topic");
        git(repo_, {"checkout", "-q", "main"});
        commit_file(repo_, "a.txt", "main\n", "Main");
        tab_ = window_.addTab(QStringLiteral("repo"));
    }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
    }
    std::string rev(const std::string& name) { return git(repo_, {"rev-parse", name}); }
    std::string head() { return git(repo_, {"symbolic-ref", "-q", "HEAD"}); }
    Kind state() { return controller_->repositoryStatus()->repositoryState().kind(); }
    // Answers the abort question with button; the alert's texts.
    std::shared_ptr<AlertSheetController> answer(int button) {
        auto alert = AbortConflict::shared().execute(*controller_, tab_.get(), state());
        if (!alert)
            return nullptr;
        alert->window();
        // Return means Cancel: aborting throws the resolved work away.
        EXPECT_EQ(alert->button(alert->defaultButtonIndex())->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(alert->button(alert->defaultButtonIndex())->isDefault());
        alert->chooseButton(button);
        settle();
        return alert;
    }

    std::string repo_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

// Each state's question and abort; the two that are not asked about have none.
TEST_F(AbortConflictTest, EachOperationHasItsQuestionAndItsAbort) {
    using Operation = AbortOperationGitCommand::Operation;
    const struct {
        Kind kind;
        const char* message;
        const char* button;
        Operation operation;
        const char* arguments;
    } cases[] = {
        {Kind::mergeInProgress, "Do you want to abort the merge?", "Abort merge", Operation::merge,
         "reset --merge"},
        {Kind::squashInProgress, "Do you want to abort the merge?", "Abort merge", Operation::merge,
         "reset --merge"},
        {Kind::unmergedFiles, "Do you want to abort the merge?", "Abort", Operation::merge, "reset --merge"},
        {Kind::rebaseInProgress, "Do you want to abort the rebase?", "Abort rebase", Operation::rebase,
         "rebase --abort"},
        {Kind::cherryPickInProgress, "Do you want to abort cherry-pick?", "Abort cherry-pick",
         Operation::cherryPick, "cherry-pick --abort"},
        {Kind::sequencerInProgress, "Do you want to abort cherry-pick?", "Abort cherry-pick",
         Operation::cherryPick, "cherry-pick --abort"},
        {Kind::revertInProgress, "Do you want to abort revert?", "Abort revert", Operation::revert,
         "revert --abort"},
        {Kind::amInProgress, "Do you want to abort applying patches?", "Abort AM", Operation::am,
         "am --abort"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.message);
        const auto question = AbortConflict::question(item.kind);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->messageText, QString::fromLatin1(item.message));
        EXPECT_EQ(question->buttons,
                  (QStringList{QString::fromLatin1(item.button), QStringLiteral("Cancel")}));
        EXPECT_EQ(question->operation, item.operation);
        EXPECT_EQ(AbortOperationGitCommand::arguments(item.operation).join(u' '),
                  QString::fromLatin1(item.arguments));
        EXPECT_EQ(question->informativeText,
                  item.kind == Kind::rebaseInProgress
                      ? QStringLiteral("Undo the rebase and check out the original branch.")
                      : QStringLiteral("All uncommitted changes will be lost."));
    }
    EXPECT_FALSE(AbortConflict::question(Kind::ok));
    EXPECT_FALSE(AbortConflict::question(Kind::bisectInProgress));
}

// Cancel leaves the conflicted merge; the abort makes git's status clean, MERGE_HEAD goes, main stays at
// its commit, and the draft message is empty.
TEST_F(AbortConflictTest, AbortingAConflictedMergeRestoresTheBranch) {
    const std::string before = rev("main");
    git_result(repo_, {"merge", "topic"});
    ASSERT_TRUE(fs::exists(path("repo/.git/MERGE_HEAD")));
    open(repo_);
    ASSERT_EQ(state(), Kind::mergeInProgress);
    controller_->repositorySettings().saveDraftMessage(QStringLiteral("Draft"));

    const auto cancelled = answer(1);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->messageText(), QStringLiteral("Do you want to abort the merge?"));
    EXPECT_TRUE(fs::exists(path("repo/.git/MERGE_HEAD")));

    ASSERT_TRUE(answer(0));
    EXPECT_EQ(git(repo_, {"status", "--porcelain"}), "");
    EXPECT_FALSE(fs::exists(path("repo/.git/MERGE_HEAD")));
    EXPECT_EQ(head(), "refs/heads/main\n");
    EXPECT_EQ(rev("HEAD"), before);
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(controller_->preparedCommitMessage(), QString());
    EXPECT_EQ(state(), Kind::ok);
}

// A rebase that stopped on its conflict: the abort checks the original branch out at its commit again.
TEST_F(AbortConflictTest, AbortingAConflictedRebaseRestoresTheBranch) {
    git(repo_, {"checkout", "-q", "topic"});
    const std::string before = rev("topic");
    git_result(repo_, {"rebase", "main"});
    ASSERT_TRUE(fs::exists(path("repo/.git/rebase-merge")) || fs::exists(path("repo/.git/rebase-apply")));
    open(repo_);
    ASSERT_EQ(state(), Kind::rebaseInProgress);
    const auto alert = answer(0);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText(), QStringLiteral("Do you want to abort the rebase?"));
    EXPECT_EQ(git(repo_, {"status", "--porcelain"}), "");
    EXPECT_FALSE(fs::exists(path("repo/.git/rebase-merge")));
    EXPECT_FALSE(fs::exists(path("repo/.git/rebase-apply")));
    EXPECT_FALSE(fs::exists(path("repo/.git/MERGE_HEAD")));
    EXPECT_EQ(head(), "refs/heads/topic\n");
    EXPECT_EQ(rev("HEAD"), before);
    EXPECT_TRUE(controller_->errors.empty());
}

// A failed abort is shown and the repository is read all the same; a bisect is reset without a question;
// with nothing in progress nothing is asked.
TEST_F(AbortConflictTest, FailuresAreShownAndABisectEndsWithoutAQuestion) {
    open(repo_);
    EXPECT_FALSE(AbortConflict::shared().execute(*controller_, tab_.get(), Kind::ok));
    EXPECT_FALSE(AbortConflict::shared().abort(*controller_, AbortOperationGitCommand::Operation::revert));
    // The refresh is asked for at once, before its job has run.
    EXPECT_TRUE(controller_->invalidatedSubdomains.contains(Subdomain::all));
    settle();
    EXPECT_EQ(controller_->errors.size(), 1u);

    installRepositoryMenuCommands(controller_->commands());
    git(repo_, {"bisect", "start"});
    git(repo_, {"bisect", "bad"});
    git(repo_, {"bisect", "good", "HEAD~1"});
    reload();
    ASSERT_EQ(state(), Kind::bisectInProgress);
    EXPECT_FALSE(AbortConflict::shared().execute(*controller_, tab_.get(), Kind::bisectInProgress));
    settle();
    EXPECT_FALSE(fs::exists(path("repo/.git/BISECT_LOG")));
    EXPECT_EQ(head(), "refs/heads/main\n");
}
