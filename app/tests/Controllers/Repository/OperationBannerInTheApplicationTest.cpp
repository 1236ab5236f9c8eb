// Operations that git stopped half-way, as a user meets them in the composed application: the
// notification bar's text and buttons, the conflict panel's two cards and its choice, and the local
// changes' commit button, over rebases and picks made by the real git. Also the rebase sheet's rebase
// that leaves out a commit the upstream already has, and how its output reads in the activity window.

#include <filesystem>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controls/FileListView/FileListView.h"
#include "Controls/Tooltips/TooltipTextView.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Jobs/JobItem.h"
#include "SidebarMenuChoice.h"
#include "UI/ActivityManager/ActivityManagerController.h"
#include "UI/Merge/MergeConflictButton.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class OperationBannerInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        repo_ = init_repository("repo");
        // The commits Tarn's own git runs make need an author.
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        base_ = commit_file(repo_, "a.txt", "base\n", "base");
    }

    // Runs a script of git commands in the repository whatever its exit code (stopped operations exit
    // non-zero).
    void run(const std::string& script) {
        auto env = git_environment();
        env["GIT_EDITOR"] = "true";
        tarn::test::run_process({"bash", "-c", script}, repo_, env);
    }
    std::string shortId(const std::string& revision) {
        return git(repo_, {"rev-parse", "--short=7", revision}).substr(0, 7);
    }

    Window& openRepo() {
        Window& tab = open("repo");
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        return tab;
    }
    static NotificationBarController& bar(Window& tab) {
        return *controller(tab).notificationBarController();
    }
    // Waits for the tab's jobs and the refresh they ask for.
    static void settle(Window& tab) {
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
            QCoreApplication::processEvents();
        }
    }
    template <typename Sheet> static Sheet* waitForSheet(Window& tab) {
        Sheet* sheet = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] { return (sheet = dynamic_cast<Sheet*>(tab.sheetPresenter().currentSheet())) != nullptr; }));
        return sheet;
    }
    // The conflict panel of the local changes once it shows both sides' commits.
    static MergeConflictViewController* conflictPanel(Window& tab) {
        MergeConflictViewController* panel = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            panel = nullptr;
            for (QWidget* widget : tab.view()->findChildren<QWidget*>())
                if (auto* shown = dynamic_cast<MergeConflictViewController*>(widget);
                    shown && shown->isVisible())
                    panel = shown;
            return panel && panel->localDetails() && panel->remoteDetails();
        }));
        return panel;
    }
    // "Resolve" on the bar, then the conflicted file selected in the local changes.
    static MergeConflictViewController* resolve(Window& tab, const QString& file) {
        EXPECT_EQ(bar(tab).button1->text(), QStringLiteral("Resolve"));
        QTest::mouseClick(bar(tab).button1.data(), Qt::LeftButton);
        RepositoryController& repository = controller(tab);
        EXPECT_TRUE(waitUntil([&] { return repository.isShowingLocalChanges(); }));
        FileListView* unstaged =
            repository.commitController()->stageFileViewController().unstagedFileListView();
        EXPECT_TRUE(waitUntil([&] {
            const auto files = unstaged->selectedFiles();
            if (files.size() == 1 && files.front()->path() == file)
                return true;
            unstaged->selectFile(file);
            return false;
        }));
        return conflictPanel(tab);
    }

    // Shows the tab in a window of the default 1024x768. The sidebars that the window replaced when the
    // repository opened are deleted as the application's event loop deletes them (processing the events
    // alone leaves them in the split view, where they would keep their width).
    void showInTheDefaultWindow(Window& tab) {
        mainWindow(tab).resize(1024, 768);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // In the tab's bar: the message and its second text read whole, every line of it inside the text's
    // own area (none cut, none under a button or the progress).
    static void expectWholeAndApart(Window& tab, const std::string& whole) {
        NotificationBarController& shown = bar(tab);
        ASSERT_TRUE(waitUntil([&] { return shown.isShown(); }));
        QCoreApplication::processEvents();
        TooltipTextView& text = *shown.notificationTextView;
        EXPECT_EQ(text.toPlainText().toStdString(), whole);
        EXPECT_EQ(text.accessibleDescription().toStdString(), whole);
        EXPECT_LE(text.document()->size().height(), text.viewport()->height() + 1) << "a line is cut";
        EXPECT_LE(text.document()->idealWidth(), text.viewport()->width() + 1) << "the text runs on";
        const QRect area = text.geometry();
        for (QPushButton* button :
             {shown.button1.data(), shown.button2.data(), shown.button3.data(), shown.abortButton.data()}) {
            if (button->isVisible()) {
                EXPECT_FALSE(area.intersects(button->geometry())) << button->text().toStdString();
            }
        }
        if (shown.rebaseContainer->isVisible()) {
            EXPECT_FALSE(area.intersects(shown.rebaseContainer->geometry())) << "under the progress";
        }
    }

    std::string repo_;
    std::string base_;
};

} // namespace

// Three branches on the commit that a rebase replays: the bar, the conflict panel's card and its choice
// name the one git rebases (its "head-name"), not the first in the list of references.
TEST_F(OperationBannerInTheApplicationTest, ARebaseNamesTheBranchGitRebases) {
    git(repo_, {"checkout", "-q", "-b", "topic"});
    commit_file(repo_, "a.txt", "topic\n", "topic edit");
    git(repo_, {"branch", "skip-me"});
    git(repo_, {"branch", "abort-me"});
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "a.txt", "main\n", "main edit");
    git(repo_, {"checkout", "-q", "topic"});
    run("git rebase main");
    ASSERT_EQ(read_file("repo/.git/rebase-merge/head-name"), "refs/heads/topic\n");

    Window& tab = openRepo();
    ASSERT_TRUE(waitUntil([&] { return bar(tab).isShown(); }));
    EXPECT_EQ(bar(tab).notificationLabel->text(),
              QStringLiteral("Rebasing 'main' \u2192 'topic' (rebased 0/1 commits)"));
    MergeConflictViewController* panel = resolve(tab, QStringLiteral("a.txt"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->remoteVersionCheckBox()->gitPoint()->friendlyName(), QStringLiteral("topic"));
    EXPECT_EQ(panel->remoteDetails()->subject(), QStringLiteral("topic edit"));
    // Only the branch's version chosen: the button takes it by the branch's name.
    panel->localCheckBox()->click();
    EXPECT_EQ(panel->resolveButton()->text(), QStringLiteral("Choose 'topic'"));
}

// Three picks, the middle one stopped on a conflict: the bar says what is still to pick, both cards show
// their commits, and once resolved, the commit of the local changes commits the pick and goes on with the
// rest, as git's own continuation does.
TEST_F(OperationBannerInTheApplicationTest, ASequenceOfPicksGoesOnAfterTheResolvedCommit) {
    git(repo_, {"checkout", "-q", "-b", "side"});
    commit_file(repo_, "b.txt", "one\n", "one");
    commit_file(repo_, "a.txt", "side\n", "two");
    commit_file(repo_, "c.txt", "three\n", "three");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "a.txt", "main\n", "main edit");
    run("git cherry-pick main..side");
    ASSERT_TRUE(fs::exists(repo_ + "/.git/sequencer"));

    Window& tab = openRepo();
    ASSERT_TRUE(waitUntil([&] { return bar(tab).isShown(); }));
    EXPECT_EQ(bar(tab).notificationLabel->text().toStdString(),
              "Cherry-picking commit '" + shortId("side~1") +
                  "'. Fix 1 conflict and then continue. 1 more commit to pick after it.");
    MergeConflictViewController* panel = resolve(tab, QStringLiteral("a.txt"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->localDetails()->subject(), QStringLiteral("one"));
    EXPECT_EQ(panel->remoteDetails()->subject(), QStringLiteral("two"));

    write_file("repo/a.txt", "resolved\n");
    git(repo_, {"add", "a.txt"});
    controller(tab).refresh(Subdomain::all);
    settle(tab);
    CommitController& commit = *controller(tab).commitController();
    QPushButton* button = commit.commitButton();
    ASSERT_TRUE(waitUntil([&] { return button->text() == "Commit 1 File"; })) << button->text().toStdString();
    if (commit.messageTextView()->toPlainText().trimmed().isEmpty())
        commit.messageTextView()->setPlainText(QStringLiteral("two"));
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !fs::exists(repo_ + "/.git/sequencer"); }));
    settle(tab);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "-4"}), "three\ntwo\none\nmain edit\n");
    EXPECT_EQ(read_file("repo/a.txt"), "resolved\n");
    EXPECT_TRUE(waitUntil([&] { return !bar(tab).isShown(); }));
}

// In the default 1024x768 window, the card of a picked commit that no branch names (the middle of three
// picks) shows its seven-digit id whole and its subject before the date, and no text of a card runs into
// another.
TEST_F(OperationBannerInTheApplicationTest, ThePickedCommitsCardShowsItsIdAndSubjectInTheDefaultWindow) {
    git(repo_, {"checkout", "-q", "-b", "src"});
    commit_file(repo_, "b.txt", "A\n", "pick A");
    commit_file(repo_, "a.txt", "src\n", "pick B conflicts");
    commit_file(repo_, "c.txt", "C\n", "pick C");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "a.txt", "main\n", "main edit");
    run("git cherry-pick main..src");
    ASSERT_TRUE(fs::exists(repo_ + "/.git/CHERRY_PICK_HEAD"));

    Window& tab = open("repo");
    ASSERT_NO_FATAL_FAILURE(showInTheDefaultWindow(tab));
    ASSERT_TRUE(waitUntil([&] { return bar(tab).isShown(); }));
    MergeConflictViewController* panel = resolve(tab, QStringLiteral("a.txt"));
    ASSERT_TRUE(panel);
    QCoreApplication::processEvents();
    MergeConflictButton& picked = *panel->remoteVersionCheckBox();
    EXPECT_EQ(picked.gitPointTextField()->text().toStdString(), shortId("src~1"));
    // The subject is read at least as far as "pick B" (the rest, if cut, is in its tooltip).
    QString subject = picked.subjectTextField()->text();
    if (subject.endsWith(QChar(0x2026)))
        subject.chop(1);
    EXPECT_TRUE(subject.startsWith(QStringLiteral("pick B"))) << subject.toStdString();
    EXPECT_TRUE(QStringLiteral("pick B conflicts").startsWith(subject)) << subject.toStdString();
    EXPECT_EQ(picked.subjectTextField()->toolTip(), QStringLiteral("pick B conflicts"));
    const std::pair<MergeConflictButton*, QDateTime> cards[] = {
        {panel->localVersionCheckBox(), panel->localDetails()->date},
        {&picked, panel->remoteDetails()->date}};
    for (const auto& [card, date] : cards) {
        EXPECT_LE(card->gitPointTextField()->geometry().right(),
                  card->changeTypeImageView()->geometry().left());
        EXPECT_LE(card->subjectTextField()->geometry().right(),
                  card->authorDateTextField()->geometry().left());
        EXPECT_LE(card->authorDateTextField()->geometry().right(), card->width());
        // When it was made: its start at least (the month and day), the rest in its tooltip.
        QString when = card->authorDateTextField()->text();
        if (when.endsWith(QChar(0x2026)))
            when.chop(1);
        EXPECT_GE(when.size(), 6) << when.toStdString();
        EXPECT_TRUE(mediumDateShortTimeText(date).startsWith(when)) << when.toStdString();
        EXPECT_EQ(card->authorDateTextField()->toolTip(), mediumDateShortTimeText(date));
    }
}

// In the default 1024x768 window the bar's texts of a stopped rebase, of a rebase stopped to amend a commit
// and of a sequence of picks each read whole: they wrap within the text's area, clear of the buttons.
TEST_F(OperationBannerInTheApplicationTest, TheBarsTextsReadWholeInTheDefaultWindow) {
    git(repo_, {"checkout", "-q", "-b", "topic"});
    commit_file(repo_, "a.txt", "topic\n", "topic edit");
    commit_file(repo_, "t.txt", "t\n", "topic second");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "a.txt", "main\n", "main edit");
    git(repo_, {"checkout", "-q", "topic"});
    run("git rebase main");
    ASSERT_TRUE(fs::exists(repo_ + "/.git/rebase-merge"));

    Window& tab = open("repo");
    ASSERT_NO_FATAL_FAILURE(showInTheDefaultWindow(tab));
    ASSERT_NO_FATAL_FAILURE(expectWholeAndApart(
        tab, "Rebasing 'main' \u2192 'topic' (rebased 0/2 commits) Fix 1 conflict with '" +
                 git(repo_, {"rev-parse", "--short=7", "topic~1"}).substr(0, 7) + "' and then continue."));

    // Stopped to amend a commit: the rebase and "Amending" share one paragraph.
    run("git rebase --abort && GIT_SEQUENCE_EDITOR='sed -i 1s/^pick/edit/' git rebase -i HEAD~1");
    const std::string stopped = shortId("HEAD");
    controller(tab).refresh(Subdomain::all);
    settle(tab);
    ASSERT_TRUE(waitUntil([&] { return !bar(tab).rebaseLabel->text().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(expectWholeAndApart(tab, bar(tab).notificationLabel->text().toStdString() +
                                                         " Amending '" + stopped + "'."));

    // Three picks stopped at the middle one.
    run("git rebase --abort && git checkout -q main && git checkout -q -b side && "
        "echo one > b.txt && git add b.txt && git commit -qm one && "
        "echo side > a.txt && git commit -qam two && echo three > c.txt && git add c.txt && "
        "git commit -qm three && git checkout -q -b picker main~1 && echo other > a.txt && "
        "git commit -qam other && git cherry-pick main..side");
    ASSERT_TRUE(fs::exists(repo_ + "/.git/sequencer"));
    controller(tab).refresh(Subdomain::all);
    settle(tab);
    ASSERT_TRUE(waitUntil([&] { return bar(tab).notificationLabel->text().startsWith("Cherry-picking"); }));
    ASSERT_NO_FATAL_FAILURE(expectWholeAndApart(tab, "Cherry-picking commit '" + shortId("side~1") +
                                                         "'. Fix 1 conflict and then continue. 1 more "
                                                         "commit to pick after it."));
}

// A rebase stopped to amend a commit says "Amending" until the commit is amended; its "Resolve" stays, as
// the bar offers for every stopped rebase, and the local changes then continue the rebase.
TEST_F(OperationBannerInTheApplicationTest, ARebaseStopsSayingAmendingOnceTheCommitIsAmended) {
    git(repo_, {"checkout", "-q", "-b", "topic"});
    commit_file(repo_, "t1.txt", "t1\n", "first");
    commit_file(repo_, "t2.txt", "t2\n", "second");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "m.txt", "m\n", "main edit");
    git(repo_, {"checkout", "-q", "topic"});
    run("GIT_SEQUENCE_EDITOR='sed -i 1s/^pick/edit/' git rebase -i main");
    const std::string stopped = shortId("HEAD");

    Window& tab = openRepo();
    NotificationBarController& shown = bar(tab);
    ASSERT_TRUE(waitUntil([&] { return shown.isShown(); }));
    EXPECT_EQ(shown.rebaseLabel->text().toStdString(), " Amending '" + stopped + "'.");

    write_file("repo/t1.txt", "amended\n");
    git(repo_, {"add", "t1.txt"});
    controller(tab).refresh(Subdomain::all);
    settle(tab);
    controller(tab).showLocalChanges(false);
    CommitController& commit = *controller(tab).commitController();
    commit.amendCheckBox()->click();
    QPushButton* button = commit.commitButton();
    ASSERT_TRUE(waitUntil([&] { return button->text() == "Amend Last Commit"; }))
        << button->text().toStdString();
    if (commit.messageTextView()->toPlainText().trimmed().isEmpty())
        commit.messageTextView()->setPlainText(QStringLiteral("first"));
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shortId("HEAD") != stopped; }));
    settle(tab);
    EXPECT_TRUE(waitUntil([&] { return shown.isShown() && shown.rebaseLabel->text().isEmpty(); }))
        << shown.rebaseLabel->text().toStdString();
    EXPECT_TRUE(shown.notificationLabel->text().startsWith(QStringLiteral("Rebasing 'main' \u2192 'topic'")));
    EXPECT_EQ(shown.button1->text(), QStringLiteral("Resolve"));

    ASSERT_TRUE(waitUntil([&] { return button->isEnabled() && button->text() == "Continue Rebase"; }))
        << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !fs::exists(repo_ + "/.git/rebase-merge"); }));
    settle(tab);
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "-3"}), "second\nfirst\nmain edit\n");
    EXPECT_EQ(git(repo_, {"show", "HEAD~1:t1.txt"}), "amended\n");
}

// The rebase sheet's rebase of a branch one of whose commits the upstream has already (picked there):
// git leaves it out, and the tab tells which commit the branch no longer holds. The activity window shows
// git's output as text, without the terminal's control sequences.
TEST_F(OperationBannerInTheApplicationTest, ARebaseThatLeavesOutACommitSaysWhich) {
    git(repo_, {"checkout", "-q", "-b", "topic"});
    const std::string same = commit_file(repo_, "b.txt", "b\n", "same change");
    commit_file(repo_, "c.txt", "c\n", "own change");
    git(repo_, {"checkout", "-q", "main"});
    run("GIT_COMMITTER_DATE='2001-01-01T00:00:00' git cherry-pick " + same);
    commit_file(repo_, "m.txt", "m\n", "main edit");
    git(repo_, {"checkout", "-q", "topic"});

    Window& tab = openRepo();
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QStringLiteral("main"),
                                                  QStringLiteral("Rebase on 'main'\u2026")));
    RebaseController* rebase = waitForSheet<RebaseController>(tab);
    ASSERT_TRUE(rebase);
    ASSERT_TRUE(waitUntil([&] { return rebase->submitButton().isEnabled(); }));
    QTest::mouseClick(&rebase->submitButton(), Qt::LeftButton);

    AlertSheetController* told = waitForSheet<AlertSheetController>(tab);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->messageText(), QStringLiteral("The rebase left out 1 commit that 'main' already has"));
    EXPECT_TRUE(told->informativeText().endsWith(QString::fromStdString(same.substr(0, 7) + "  same change")))
        << told->informativeText().toStdString();
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "main..topic"}), "own change\n");
    told->chooseButton(0);
    settle(tab);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());

    RepositoryStatusView* status = nullptr;
    for (QWidget* widget : mainWindow(tab).findChildren<QWidget*>())
        if (auto* found = dynamic_cast<RepositoryStatusView*>(widget); found && found->isVisible())
            status = found;
    ASSERT_TRUE(status);
    status->showActivityManagerButton()->click();
    ActivityManagerController* activity = status->activityManagerController();
    ASSERT_TRUE(activity);
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        const auto& jobs = activity->jobs();
        for (size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i]->job->name() == QStringLiteral("Rebase 'topic' onto 'main'"))
                row = static_cast<int>(i);
        return row >= 0;
    }));
    activity->tableView->selectRow(row);
    const QString shownOutput = activity->selectedJobOutputTextView->toPlainText();
    EXPECT_TRUE(shownOutput.contains(QStringLiteral("Successfully rebased and updated refs/heads/topic.")))
        << shownOutput.toStdString();
    EXPECT_FALSE(shownOutput.contains(QChar(0x1b))) << shownOutput.toStdString();
    EXPECT_FALSE(shownOutput.contains(QStringLiteral("[K"))) << shownOutput.toStdString();
    status->activityManagerPopover()->close();
}
