// A rebase that stops on a conflict, the way a user meets it in the composed application: the rebase
// started from the sidebar's branch menu, the error window that tells of the conflict and its "Resolve",
// the conflict panel's two sides, the local changes' "Continue Rebase" with nothing staged and with a
// resolution, the notification bar's "Skip Commit…", the message and its draft after a continue (of a
// lean-branching sync too), and an interactive rebase that git refuses. Checked with the real git and the
// real tarn_ri.

#include <filesystem>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controls/FileListView/FileListView.h"
#include "Git/RepositoryConfig.h"
#include "SidebarMenuChoice.h"
#include "UI/Merge/MergeConflictButton.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class ConflictStopsTest : public tarn::test::ComposedApplicationTest {
protected:
    // "topic" changes conflict.txt in its first commit ("topic edit") and adds other.txt in its tip
    // ("topic tip"); "main" changes conflict.txt its own way ("main edit"). topic is checked out.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        repo_ = init_repository("repo");
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        commit_file(repo_, "conflict.txt", "base\n", "base");
        git(repo_, {"checkout", "-q", "-b", "topic"});
        topicEdit_ = commit_file(repo_, "conflict.txt", "topic\n", "topic edit");
        commit_file(repo_, "other.txt", "other\n", "topic tip");
        git(repo_, {"checkout", "-q", "main"});
        commit_file(repo_, "conflict.txt", "main\n", "main edit");
        git(repo_, {"checkout", "-q", "topic"});
    }

    // git's own rebase of topic onto main, stopped at "topic edit".
    void stopTheRebase() { ASSERT_NE(git_result(repo_, {"rebase", "main"}).exit_code, 0); }

    bool rebasing() const { return fs::exists(repo_ + "/.git/rebase-merge"); }
    // The subjects of topic's commits above main, newest first, each ended by a line feed.
    std::string topicCommits() { return git(repo_, {"log", "--format=%s", "main..topic"}); }

    template <typename Sheet> static Sheet* shownSheet(Window& tab) {
        return dynamic_cast<Sheet*>(tab.sheetPresenter().currentSheet());
    }
    template <typename Sheet> static Sheet* waitForSheet(Window& tab) {
        Sheet* sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (sheet = shownSheet<Sheet>(tab)) != nullptr; }));
        return sheet;
    }
    // Waits for the tab's jobs and the sheets they end in.
    static void settle(Window& tab) {
        EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
    }

    // The local changes' commit button, once the view shows the stopped rebase.
    static QPushButton& continueButton(Window& tab) {
        RepositoryController& repository = controller(tab);
        repository.showLocalChanges(false);
        QPushButton* button = repository.commitController()->commitButton();
        EXPECT_TRUE(waitUntil([&] { return button->text() == "Continue Rebase" && button->isEnabled(); }))
            << button->text().toStdString();
        return *button;
    }

    std::string repo_;
    std::string topicEdit_;
};

} // namespace

// The rebase sheet's rebase stops on the conflict: the error window says so in Tarn's words above git's
// output (without git's command-line hints) and offers "Resolve", which shows the conflicted file in the
// local changes. Its panel names each side for the version its choice takes: "main", the upstream that git
// holds as its stage 2, with main's commit, and "topic", the branch whose commit is replayed, with that
// commit.
TEST_F(ConflictStopsTest, TheRebasesConflictIsToldWithResolveWhichShowsTheTwoSides) {
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QStringLiteral("main"),
                                                  QStringLiteral("Rebase on 'main'\u2026")));
    RebaseController* rebase = waitForSheet<RebaseController>(tab);
    ASSERT_TRUE(rebase);
    ASSERT_TRUE(waitUntil([&] { return rebase->submitButton().isEnabled(); }));
    QTest::mouseClick(&rebase->submitButton(), Qt::LeftButton);

    ErrorWindowController* error = waitForSheet<ErrorWindowController>(tab);
    ASSERT_TRUE(error);
    EXPECT_TRUE(rebasing());
    EXPECT_EQ(error->messageLabel->text(), QStringLiteral("The rebase stopped on conflicts"));
    EXPECT_FALSE(error->messageLabel->isHidden());
    EXPECT_TRUE(error->informativeLabel->text().contains(QStringLiteral("continue the rebase")));
    const QString output = error->errorTextView->toPlainText();
    EXPECT_TRUE(output.contains(QStringLiteral("CONFLICT (content): Merge conflict in conflict.txt")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("hint:"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("git add"))) << output.toStdString();
    ASSERT_EQ(error->firstButton->text(), QStringLiteral("Resolve"));
    settle(tab);
    QTest::mouseClick(error->firstButton.data(), Qt::LeftButton);

    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    RepositoryController& repository = controller(tab);
    EXPECT_TRUE(repository.isShowingLocalChanges());
    FileListView* unstaged = repository.commitController()->stageFileViewController().unstagedFileListView();
    ASSERT_TRUE(waitUntil([&] {
        const auto files = unstaged->selectedFiles();
        return files.size() == 1 && files.front()->path() == QStringLiteral("conflict.txt");
    }));
    MergeConflictViewController* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = nullptr;
        for (QWidget* widget : tab.view()->findChildren<QWidget*>())
            if (auto* shown = dynamic_cast<MergeConflictViewController*>(widget); shown && shown->isVisible())
                panel = shown;
        return panel && panel->isVisible() && panel->localDetails() && panel->remoteDetails();
    }));
    EXPECT_EQ(panel->localVersionCheckBox()->gitPoint()->friendlyName(), QStringLiteral("main"));
    EXPECT_EQ(panel->localDetails()->subject(), QStringLiteral("main edit"));
    EXPECT_EQ(panel->remoteVersionCheckBox()->gitPoint()->friendlyName(), QStringLiteral("topic"));
    EXPECT_EQ(panel->remoteDetails()->subject(), QStringLiteral("topic edit"));
}

// With nothing staged for the commit the rebase stopped at (the conflict resolved with the upstream's
// side), "Continue Rebase" does not let git drop the commit: the tab says there is nothing to commit and
// offers to skip it, and Cancel keeps the rebase where it stopped. The notification bar's "Skip Commit…"
// asks too, and skips: the rebase goes on without the commit.
TEST_F(ConflictStopsTest, ContinueWithNothingStagedKeepsTheCommitAndSkipAsksFirst) {
    stopTheRebase();
    git(repo_, {"checkout", "--ours", "conflict.txt"});
    git(repo_, {"add", "conflict.txt"});
    const std::string stoppedAt = git(repo_, {"rev-parse", "HEAD"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    QTest::mouseClick(&continueButton(tab), Qt::LeftButton);
    AlertSheetController* nothing = waitForSheet<AlertSheetController>(tab);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->messageText().toStdString(),
              "Nothing to commit for 'topic edit' (" + topicEdit_.substr(0, 7) + ")");
    EXPECT_EQ(nothing->buttonTitles(), QStringList({"Skip Commit", "Cancel"}));
    // Skipping resets the work tree: the question says so, unstaged edits or not.
    EXPECT_TRUE(
        nothing->informativeText().contains(QStringLiteral("uncommitted changes to tracked files are lost")))
        << nothing->informativeText().toStdString();
    EXPECT_TRUE(rebasing());
    nothing->chooseButton(1);
    settle(tab);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    // The commit is where the rebase stopped, still to be made, and the branch still has it.
    EXPECT_TRUE(rebasing());
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), stoppedAt);
    EXPECT_EQ(topicCommits(), "topic tip\ntopic edit\n");

    NotificationBarController& bar = *controller(tab).notificationBarController();
    ASSERT_TRUE(waitUntil([&] { return !bar.button3->isHidden(); }));
    EXPECT_EQ(bar.button3->text(), QString::fromUtf8(NotificationBarController::skipCommitTitle));
    QTest::mouseClick(bar.button3.data(), Qt::LeftButton);
    AlertSheetController* skip = waitForSheet<AlertSheetController>(tab);
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->messageText().toStdString(),
              "Do you want to skip 'topic edit' (" + topicEdit_.substr(0, 7) + ")?");
    // Return does not skip.
    EXPECT_EQ(skip->button(skip->defaultButtonIndex())->text(), QStringLiteral("Cancel"));
    skip->chooseButton(0);
    ASSERT_TRUE(waitUntil([&] { return !rebasing(); }));
    settle(tab);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    EXPECT_EQ(topicCommits(), "topic tip\n");
    EXPECT_TRUE(bar.button3->isHidden());
}

// A continue after a resolution commits the replayed commit with its own message: none of git's
// instructions or status lines that it writes around the message for an editor.
TEST_F(ConflictStopsTest, ContinueCommitsTheReplayedCommitWithItsOwnMessage) {
    stopTheRebase();
    write_file("repo/conflict.txt", "resolved\n");
    git(repo_, {"add", "conflict.txt"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    QTest::mouseClick(&continueButton(tab), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !rebasing(); }));
    settle(tab);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    EXPECT_EQ(topicCommits(), "topic tip\ntopic edit\n");
    EXPECT_EQ(git(repo_, {"show", "topic~1:conflict.txt"}), "resolved\n");
    EXPECT_EQ(git(repo_, {"log", "-1", "--format=%B", "topic~1"}),
              git(repo_, {"log", "-1", "--format=%B", topicEdit_}));
}

// A draft typed in the last session stays stored while a rebase stops (the tab had not shown its local
// changes as the rebase began), and the editors show git's message for the stopped commit. A plain
// rebase's "Continue Rebase" commits that commit and takes the draft away, as a commit does. The rebase of
// a lean-branching sync ("Sync 'topic' with 'main'" of the sidebar's branch menu) goes on with the sync's
// steps instead, which have nothing to do with the draft: it stays stored and is back in the editors.
TEST_F(ConflictStopsTest, ContinueRebaseTakesTheDraftAwayUnlessASyncGoesOn) {
    const std::string topicTip = git(repo_, {"rev-parse", "topic"});
    const std::string syncDirectory = repo_ + "/.git/tarn/sync";
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "sync" : "rebase");
        git(repo_, {"reset", "-q", "--hard", topicTip.substr(0, 40)});
        const QString typed = sync ? QStringLiteral("Typed before the sync") : QStringLiteral("Typed before");
        {
            Window& tab = open("repo");
            controller(tab).showLocalChanges(false);
            ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
            CommitMessageEditors& editors = controller(tab).commitController()->messageEditors();
            ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
            QTest::keyClicks(editors.subjectView(), typed);
            ASSERT_TRUE(waitUntil([&] { return controller(tab).worktreeConfig()->draftMessage() == typed; }));
        }
        restart();
        if (!sync)
            stopTheRebase();
        Window& tab = open("repo");
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        ASSERT_EQ(controller(tab).commitController(), nullptr);
        if (sync) {
            controller(tab).updateRepositoryConfig([](RepositoryConfig::Fields fields) {
                fields.leanBranchingMainBranch = QStringLiteral("main");
                return fields;
            });
            ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                          SidebarGroup::branches, QStringLiteral("topic"),
                                                          QStringLiteral("Sync 'topic' with 'main'")));
            ErrorWindowController* error = waitForSheet<ErrorWindowController>(tab);
            ASSERT_TRUE(error);
            ASSERT_TRUE(rebasing());
            ASSERT_TRUE(fs::exists(syncDirectory));
            settle(tab);
            QTest::mouseClick(error->cancelButton.data(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
        }
        write_file("repo/conflict.txt", "resolved\n");
        git(repo_, {"add", "conflict.txt"});
        QPushButton& button = continueButton(tab);
        CommitController& commit = *controller(tab).commitController();
        ASSERT_TRUE(commit.messageEditors().commitMessage().startsWith(QStringLiteral("topic edit\n")))
            << commit.messageEditors().commitMessage().toStdString();
        ASSERT_EQ(controller(tab).worktreeConfig()->draftMessage(), typed);
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !rebasing() && !fs::exists(syncDirectory); }));
        settle(tab);
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
        EXPECT_EQ(topicCommits(), "topic tip\ntopic edit\n");
        EXPECT_EQ(git(repo_, {"show", "topic~1:conflict.txt"}), "resolved\n");
        const QString kept = sync ? typed : QString();
        EXPECT_EQ(commit.messageEditors().commitMessage(), kept);
        EXPECT_EQ(controller(tab).worktreeConfig()->draftMessage(), kept);
        const std::string draftFile = controller(tab).gitModule()->worktreeConfigUrl().toStdString();
        EXPECT_EQ(read_file(draftFile).find(typed.toStdString()) != std::string::npos, sync)
            << read_file(draftFile);
        // The next case's draft is typed in a session of its own.
        restart();
    }
}

// An interactive rebase that git refuses because of local changes ends in the error window with git's
// refusal, and the rebase sheet goes: once the error is closed the tab has no sheet left, and nothing
// changed.
TEST_F(ConflictStopsTest, AnInteractiveRebaseRefusedForLocalChangesShowsTheErrorAndFreesTheTab) {
    write_file("repo/conflict.txt", "local change\n");
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QStringLiteral("main"),
                                                  QStringLiteral("Interactively Rebase on 'main'\u2026")));

    ErrorWindowController* error = waitForSheet<ErrorWindowController>(tab);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->errorTextView->toPlainText().contains(QStringLiteral("unstaged changes")))
        << error->errorTextView->toPlainText().toStdString();
    // The error is the only sheet: the rebase sheet did not stay under it.
    EXPECT_EQ(tab.sheetPresenter().shownSheets().size(), 1u);
    QTest::mouseClick(error->cancelButton.data(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    settle(tab);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    EXPECT_FALSE(rebasing());
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), head);
    EXPECT_EQ(read_file("repo/conflict.txt"), "local change\n");
}
