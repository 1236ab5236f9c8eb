// The Git LFS "Pull…" sheet of the composed application while its remotes change outside Tarn: once the
// user is back in the window the sheet chooses a remote that is still there, and with none left Pull is off,
// never on and doing nothing.

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Sheets/Framework/SheetPresenter.h"
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"
#include "Jobs/Job.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;

class LfsPullSheetInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

TEST_F(LfsPullSheetInTheApplicationTest, ARefreshThatRemovesTheChosenRemoteChoosesOneThatIsThere) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"lfs", "install", "--local"});
    git(path("repo"), {"remote", "add", "alpha", path("alpha.git")});
    git(path("repo"), {"remote", "add", "beta", path("beta.git")});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QMenuBar& bar = *mainWindow(tab).menuBar();
    QMenu* repository = tarn::test::topMenu(bar, QStringLiteral("&Repository"));
    ASSERT_TRUE(repository);
    QAction* lfs = findItem(*repository, QStringLiteral("Git LFS"));
    ASSERT_TRUE(lfs && lfs->menu());
    emit repository->aboutToShow();
    ASSERT_TRUE(tarn::test::triggerItem(*lfs->menu(), QStringLiteral("Pull\u2026")));
    GitLfsPullController* sheet = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (sheet = dynamic_cast<GitLfsPullController*>(tab.sheetPresenter().currentSheet())); }));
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
