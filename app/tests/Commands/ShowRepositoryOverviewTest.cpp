/*
 * Checks the two ways of looking at a repository as a whole: a statistics sheet over the fixture's
 * tab, ended by its one button, and overview windows that a tab lists while they are open. Both
 * are built from the controller that openLocal prepares in SetUp.
 */
#include <QLabel>

#include "Commands/ShowRepositoryOverview.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Controllers/Statistics/RepositoryStatisticsController.h"
#include "Controllers/Statistics/RepositoryStatisticsViewController.h"
#include "RemoteSheetTestSupport.h"

namespace {

class ShowRepositoryOverviewTest : public tarn::test::RemoteSheetTest {
protected:
    void SetUp() override {
        RemoteSheetTest::SetUp();
        openLocal();
    }
};

TEST_F(ShowRepositoryOverviewTest, TheStatisticsSheetShowsThePathThePageAndOneCloseButton) {
    const auto sheet = ShowRepositoryOverview::showRepositoryStatistics(*controller_, tab_.get(), false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(shownSheet<RepositoryStatisticsController>(), sheet.get());
    // isVisibleTo asks whether the button would show if its window did, so the result does not
    // depend on the sheet being on screen.
    EXPECT_FALSE(sheet->cancelButton->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Close"));
    EXPECT_EQ(sheet->repositoryPathLabel()->text(), controller_->gitModule()->path());
    RepositoryStatisticsViewController* page = sheet->statisticsViewController();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->gitModule, controller_->gitModule());
    // The whole history, computed once the 0.4 seconds have passed.
    EXPECT_TRUE(page->refreshStats()->isPending());
    EXPECT_FALSE(page->dateRangeStartDate());
    sheet->submit();
    EXPECT_TRUE(sheet->result.isSuccess());
}

TEST_F(ShowRepositoryOverviewTest, EveryRunOpensANewWindowKeptWithTheTabUntilItCloses) {
    TarnWindowController tab;
    // Held by QPointer because a closed window deletes itself; the pointer then turns null instead
    // of dangling.
    QPointer<RepositoryOverviewController> first =
        ShowRepositoryOverview::showRepositoryOverview(tab, *controller_);
    QPointer<RepositoryOverviewController> second =
        ShowRepositoryOverview::showRepositoryOverview(tab, *controller_);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_NE(first->jobQueue(), second->jobQueue());
    ASSERT_EQ(tab.subWindowControllers().size(), 2u);
    first->close();
    // The tab drops the window from its list during close itself, before any event is processed.
    ASSERT_EQ(tab.subWindowControllers().size(), 1u);
    EXPECT_EQ(tab.subWindowControllers().front(), second.data());
    second->close();
    // The deletion is only posted by close, and no event loop runs here, so it is delivered by
    // hand before first can read as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
}

} // namespace
