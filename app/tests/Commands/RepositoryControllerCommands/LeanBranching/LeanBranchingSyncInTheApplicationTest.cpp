// A lean-branching sync that cannot end by itself, in the composed application over a clone of a bare
// remote, driven from the toolbar's Branch menu and the notification bar: a sync whose upstream cannot be
// moved is ended by Abort Sync or goes through once the user pushed the branch; a sync stopped on its
// rebase's conflict ends with the rebase's abort. Each way out gives the changes it put aside back.

#include <string>

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controls/DropdownButton.h"
#include "Git/Commands/LeanBranching/SyncState.h"
#include "Jobs/JobQueue.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class LeanBranchingSyncInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // "local", a clone of "served/remote.git", on "feature": two commits pushed to origin/feature and
    // one more of its own. A colleague's clone "colleague" pushes to main through change, which the
    // sync's fetch brings. a.txt has an uncommitted change that the sync puts aside.
    void makeClone(const std::function<void()>& change) {
        init_repository("work");
        commit_file("work", "a.txt", "a\n", "First");
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        for (const char* clone : {"local", "colleague"}) {
            git(root(), {"clone", "--quiet", path("served/remote.git"), path(clone)});
            git(clone, {"config", "user.name", "Tarn Test"});
            git(clone, {"config", "user.email", "test@example.com"});
        }
        git("local", {"checkout", "--quiet", "-b", "feature"});
        commit_file("local", "f1.txt", "one\n", "Feature one");
        commit_file("local", "f2.txt", "two\n", "Feature two");
        git("local", {"push", "--quiet", "--set-upstream", "origin", "feature"});
        commit_file("local", "f3.txt", "three\n", "Feature three");
        git("colleague", {"fetch", "--quiet", "origin"});
        change();
        git("colleague", {"push", "--quiet", "origin", "HEAD:main"});
        write_file("local/a.txt", "uncommitted\n");
    }

    std::string rev(const std::string& folder, const std::string& revision) {
        return git(folder, {"rev-parse", revision}).substr(0, 40);
    }

    static QMenu& branchMenu(TabbedMainWindow& window) {
        return *window.toolbarManager()->branchDropdownButton()->dropdownButton()->menu();
    }
    // The toolbar's Branch menu brought up to date as opening it does, and its item title triggered;
    // false when the menu has no such item.
    static bool chooseFromBranchMenu(TabbedMainWindow& window, const QString& title) {
        return tarn::test::triggerItem(branchMenu(window), title);
    }
    static bool branchMenuHas(TabbedMainWindow& window, const QString& title) {
        emit branchMenu(window).aboutToShow();
        return tarn::test::findItem(branchMenu(window), title) != nullptr;
    }
    // The menu's sync entry of feature, whichever branch its title rebases on (the sync's fetch changes
    // that from main to origin/main once the colleague's commits are in).
    static bool chooseSync(TabbedMainWindow& window) {
        emit branchMenu(window).aboutToShow();
        for (QAction* item : branchMenu(window).actions()) {
            if (item->text().startsWith(QStringLiteral("Sync 'feature' (Rebase on '"))) {
                item->trigger();
                return true;
            }
        }
        return false;
    }

    // The tab's jobs ended and the refresh they asked for read.
    static void settle(Window& tab) {
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(waitUntil([&] {
                QCoreApplication::processEvents();
                return loaded(tab);
            }));
        }
    }
    // The error window the sync's failure brought up: its text, after it was closed.
    static QString closeError(Window& tab) {
        ErrorWindowController* error = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
            return error && loaded(tab);
        }));
        if (!error)
            return QString();
        const QString text = error->errorTextView->toPlainText();
        error->cancelAction();
        EXPECT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
        return text;
    }
    static size_t jobsNamed(Window& tab, const QString& name) {
        return controller(tab)
            .jobQueue()
            ->loggedJobs([&](const Job& job) { return job.name() == name; })
            .size();
    }

    // Syncs feature from the Branch menu into the refusal of its move step: the sync stays pending with its
    // stash made and the remote branch where it was.
    void syncIntoARefusedMove(Window& tab) {
        ASSERT_TRUE(chooseSync(mainWindow(tab)));
        const QString refusal = closeError(tab);
        EXPECT_TRUE(refusal.contains(QStringLiteral("'origin/feature' was not moved")))
            << refusal.toStdString();
        settle(tab);
        ASSERT_TRUE(SyncState::exists(*controller(tab).gitModule()));
        EXPECT_EQ(SyncState::read(*controller(tab).gitModule(), SyncFile::nextStep), QStringLiteral("3"));
        EXPECT_EQ(read_file("local/a.txt"), "a\n") << "put aside";
        EXPECT_EQ(git("served/remote.git", {"rev-parse", "feature"}),
                  git("local", {"rev-parse", "origin/feature"}));
    }

    // The changes came back, the stash list is as before and the sync is over.
    void expectTheSyncEnded(Window& tab) {
        EXPECT_EQ(read_file("local/a.txt"), "uncommitted\n");
        EXPECT_EQ(git("local", {"stash", "list"}), "");
        EXPECT_FALSE(SyncState::exists(*controller(tab).gitModule()));
        EXPECT_FALSE(tab.sheetPresenter().hasSheets()) << "no error";
        EXPECT_FALSE(branchMenuHas(mainWindow(tab), QStringLiteral("Abort Sync")));
    }

    // The colleague's main took feature's pushed tip as a copy of its own: the rebase onto it drops that
    // commit, so no commit of the rebased branch stands where origin/feature stood.
    void copyTheUpstreamsTipToMain() { git("colleague", {"cherry-pick", "origin/feature"}); }
};

TEST_F(LeanBranchingSyncInTheApplicationTest, AbortSyncEndsASyncWhoseUpstreamCannotBeMoved) {
    makeClone([&] { copyTheUpstreamsTipToMain(); });
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const std::string served = git("served/remote.git", {"rev-parse", "feature"});
    ASSERT_NO_FATAL_FAILURE(syncIntoARefusedMove(tab));
    // Sync goes on with the pending sync and meets the same refusal.
    ASSERT_TRUE(chooseSync(mainWindow(tab)));
    EXPECT_TRUE(closeError(tab).contains(QStringLiteral("'origin/feature' was not moved")));
    settle(tab);

    ASSERT_TRUE(chooseFromBranchMenu(mainWindow(tab), QStringLiteral("Abort Sync")));
    settle(tab);
    expectTheSyncEnded(tab);
    EXPECT_EQ(jobsNamed(tab, QStringLiteral("Abort sync")), 1u);
    EXPECT_EQ(git("served/remote.git", {"rev-parse", "feature"}), served)
        << "the remote branch is left alone";
    EXPECT_EQ(git("local", {"log", "--format=%s", "origin/main..feature"}), "Feature three\nFeature one\n")
        << "the branch stays rebased";
}

TEST_F(LeanBranchingSyncInTheApplicationTest, SyncGoesThroughOnceTheUserPushedTheBranch) {
    makeClone([&] { copyTheUpstreamsTipToMain(); });
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_NO_FATAL_FAILURE(syncIntoARefusedMove(tab));
    EXPECT_TRUE(branchMenuHas(mainWindow(tab), QStringLiteral("Abort Sync")));

    // As the refusal advises, from a terminal.
    git("local", {"push", "--quiet", "--force", "origin", "feature"});
    ASSERT_TRUE(chooseSync(mainWindow(tab)));
    settle(tab);
    expectTheSyncEnded(tab);
    EXPECT_EQ(git("served/remote.git", {"rev-parse", "feature"}), git("local", {"rev-parse", "feature"}));
}

// The rebase onto main stops on a conflict; the notification bar's Abort and the Branch menu's Abort Sync
// both ask about the rebase, and its abort ends the sync with the branch and the changes as they were.
TEST_F(LeanBranchingSyncInTheApplicationTest, AbortingTheStoppedRebaseEndsTheSync) {
    makeClone([&] { commit_file("colleague", "f3.txt", "theirs\n", "Colleague's three"); });
    const std::string before = rev("local", "feature");
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const struct {
        const char* way;
        std::function<bool()> abort;
    } ways[] = {
        {"the bar's Abort",
         [&] {
             NotificationBarController& bar = *controller(tab).notificationBarController();
             if (!waitUntil([&] { return bar.isShown() && bar.abortButton->isVisible(); }))
                 return false;
             QTest::mouseClick(bar.abortButton.data(), Qt::LeftButton);
             return true;
         }},
        {"the Branch menu's Abort Sync",
         [&] { return chooseFromBranchMenu(mainWindow(tab), QStringLiteral("Abort Sync")); }},
    };
    size_t aborts = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ASSERT_TRUE(chooseSync(mainWindow(tab)));
        closeError(tab);
        settle(tab);
        ASSERT_EQ(SyncState::read(*controller(tab).gitModule(), SyncFile::nextStep), QStringLiteral("2"));
        ASSERT_EQ(read_file("local/a.txt"), "a\n");

        ASSERT_TRUE(way.abort());
        AlertSheetController* question = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (question = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet()));
        }));
        EXPECT_EQ(question->messageText(), QStringLiteral("Do you want to abort the rebase?"));
        QTest::mouseClick(question->button(0), Qt::LeftButton);
        settle(tab);
        expectTheSyncEnded(tab);
        EXPECT_EQ(rev("local", "feature"), before);
        EXPECT_EQ(git("local", {"branch", "--show-current"}), "feature\n");
        // The stash went back in a job of the tab, as the tab's other git runs do.
        EXPECT_EQ(jobsNamed(tab, QStringLiteral("Abort sync")), ++aborts);
    }
}

} // namespace
