// The statistics sheet when the web engine cannot start in the process (as for the root user, whose
// engine refuses to run with its sandbox and would end the application): the Repository menu's
// "Repository Statistics…" shows why in the sheet, computes nothing, and the application goes on.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "AppDelegateMenu.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Statistics/RepositoryStatisticsController.h"
#include "Controllers/Statistics/RepositoryStatisticsViewController.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Controls/WebViewWithoutContextMenu.h"
#include "Platform/WebEngineStart.h"
#include "UI/FileContent/FallbackView.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RepositoryStatisticsControllerTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        WebEngineStart::setCheck([] { return std::optional<QString>(refusal()); });
    }
    void TearDown() override {
        WebEngineStart::setCheck({});
        ComposedApplicationTest::TearDown();
    }
    static QString refusal() { return QStringLiteral("The engine does not start here."); }
};

TEST_F(RepositoryStatisticsControllerTest, AnEngineThatCannotStartIsNamedInTheSheetAndTheApplicationGoesOn) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QMenuBar& bar = *mainWindow(tab).menuBar();
    delegate_->mainMenu()->updateTabItems(&bar);
    QAction* item = tarn::test::findItem(bar, QStringLiteral("Repository Statistics\u2026"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QPointer<RepositoryStatisticsController> sheet;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<RepositoryStatisticsController*>(tab.sheetPresenter().currentSheet());
        return sheet != nullptr;
    }));
    RepositoryStatisticsViewController* page = sheet->statisticsViewController();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->startFailure(), refusal());
    EXPECT_EQ(page->fallbackView()->title(), refusal());
    EXPECT_TRUE(page->fallbackView()->isVisible());
    // Nothing is computed for a page that cannot show it, not even once its refresh has run.
    if (page->refreshStats()->isPending())
        page->refreshStats()->performNow();
    EXPECT_FALSE(page->spinner()->isAnimating());
    EXPECT_EQ(page->fallbackView()->title(), refusal());

    // The sheet closes and the tab works on: another sheet of the menu opens over it.
    sheet->cancel();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().currentSheet(); }));
    EXPECT_TRUE(mainWindow(tab).isVisible());
    delegate_->mainMenu()->updateTabItems(&bar);
    QAction* again = tarn::test::findItem(bar, QStringLiteral("Repository Statistics\u2026"));
    ASSERT_TRUE(again && again->isEnabled());
}

} // namespace
