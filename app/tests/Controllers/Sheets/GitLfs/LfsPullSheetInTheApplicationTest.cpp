// The Git LFS "Pull…" sheet of the composed application while its remotes change outside Tarn: once the
// user is back in the window the sheet chooses a remote that is still there, and with none left Pull is off,
// never on and doing nothing. And the "Pull…" and "Fetch…" sheets closed while their download runs: the job
// goes on in the tab.

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "ToolEnvironment.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;

class LfsPullSheetInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Chooses item of the Git LFS menu in tab's window; the sheet it opens.
    GitLfsPullController* chooseLfsItem(Window& tab, const QString& item) {
        QMenuBar& bar = *mainWindow(tab).menuBar();
        QMenu* repository = tarn::test::topMenu(bar, QStringLiteral("&Repository"));
        EXPECT_TRUE(repository);
        if (!repository)
            return nullptr;
        QAction* lfs = findItem(*repository, QStringLiteral("Git LFS"));
        EXPECT_TRUE(lfs && lfs->menu());
        if (!lfs || !lfs->menu())
            return nullptr;
        emit repository->aboutToShow();
        EXPECT_TRUE(tarn::test::triggerItem(*lfs->menu(), item));
        GitLfsPullController* sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return (sheet = dynamic_cast<GitLfsPullController*>(tab.sheetPresenter().currentSheet()));
        }));
        return sheet;
    }
};

} // namespace

TEST_F(LfsPullSheetInTheApplicationTest, ARefreshThatRemovesTheChosenRemoteChoosesOneThatIsThere) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"lfs", "install", "--local"});
    git(path("repo"), {"remote", "add", "alpha", path("alpha.git")});
    git(path("repo"), {"remote", "add", "beta", path("beta.git")});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    GitLfsPullController* sheet = chooseLfsItem(tab, QStringLiteral("Pull\u2026"));
    ASSERT_TRUE(sheet);
    sheet->remotesPopUpButton->setCurrentIndex(1);
    ASSERT_EQ(sheet->remotesPopUpButton->currentText(), "beta");

    // The user leaves the window for another and comes back to it: the tab refreshes what it shows.
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    const auto refresh = [&] {
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        mainWindow(tab).activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow(tab)));
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
        QCoreApplication::sendPostedEvents();
    };
    git(path("repo"), {"remote", "remove", "beta"});
    refresh();
    ASSERT_EQ(tab.sheetPresenter().currentSheet(), sheet);
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "alpha");
    EXPECT_EQ(sheet->selectedIndex(), 0);
    EXPECT_TRUE(sheet->submitButton().isEnabled());

    git(path("repo"), {"remote", "remove", "alpha"});
    refresh();
    ASSERT_EQ(tab.sheetPresenter().currentSheet(), sheet);
    EXPECT_EQ(sheet->remotesPopUpButton->count(), 0);
    EXPECT_FALSE(sheet->submitButton().isEnabled());

    git(path("repo"), {"remote", "add", "gamma", path("gamma.git")});
    refresh();
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "gamma");
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet->lastJob());
    EXPECT_EQ(sheet->lastJob()->name(), "LFS Pull gamma");
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
}

// A download may take long: the user closes the sheet, with Escape or its Cancel button, and the job runs on
// to its end in the tab's activity list, which alone shows its failure: no error window comes up for it.
TEST_F(LfsPullSheetInTheApplicationTest, ClosingTheSheetWhileItsJobRunsLeavesTheJobToTheTab) {
    namespace fs = std::filesystem;
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"lfs", "install", "--local"});
    git(path("repo"), {"remote", "add", "origin", path("origin.git")});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    // A git-lfs whose downloads wait for the test to let them end, and then fail; it does the rest as the
    // real one does.
    tarn::test::ToolEnvironment tools{fs::path(root())};
    tools.onPath("git-lfs", "marks='" + root() +
                                "'\n"
                                "case \"$1\" in pull|fetch)\n"
                                "  touch \"$marks/started-$1\"\n"
                                "  while [ ! -e \"$marks/release-$1\" ]; do sleep 0.05; done\n"
                                "  echo 'download refused' >&2; exit 2;;\n"
                                "esac\n"
                                "exec /usr/bin/git-lfs \"$@\"\n");
    struct Case {
        QString item;
        std::string command;
        QString jobName;
        bool escape;
    };
    for (const Case& c :
         {Case{QStringLiteral("Pull\u2026"), "pull", QStringLiteral("LFS Pull origin"), true},
          Case{QStringLiteral("Fetch\u2026"), "fetch", QStringLiteral("LFS Fetch origin"), false}}) {
        SCOPED_TRACE(c.command);
        const QPointer<GitLfsPullController> sheet = chooseLfsItem(tab, c.item);
        ASSERT_TRUE(sheet);
        QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
        const std::shared_ptr<Job> job = sheet->lastJob();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->name(), c.jobName);
        ASSERT_TRUE(waitUntil([&] { return fs::exists(path("started-" + c.command)); }));
        EXPECT_FALSE(sheet->submitButton().isEnabled()) << "one download at a time";
        ASSERT_TRUE(sheet->cancelButton->isEnabled());
        if (c.escape)
            QTest::keyClick(sheet->contentView(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->cancelButton.data(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
        EXPECT_NE(job->status(), Job::Status::finished) << "the download goes on";
        const auto running = controller(tab).jobQueue()->runningJobs();
        EXPECT_NE(std::find(running.begin(), running.end(), job), running.end());

        write_file("release-" + c.command, "");
        ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
        EXPECT_EQ(job->monitor().progressMessage(), c.command == "pull" ? QStringLiteral("LFS pull failed")
                                                                        : QStringLiteral("LFS fetch failed"));
        EXPECT_TRUE(job->monitor().output().contains(QStringLiteral("download refused")))
            << job->monitor().output().toStdString();
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(tab.sheetPresenter().hasSheets()) << "no error window for a sheet that was closed";
    }
}
