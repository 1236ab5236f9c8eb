// The merge sheet as the sidebar's "Merge into '…'…" opens it in the composed application: a branch that
// the checked-out branch holds already is said to be up to date, with no merge offered, while a branch with
// commits of its own is offered and merged, checked with git.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/History/MergeWindowController.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class MergeSheetInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // main: "first"; topic, checked out, has main and a commit of its own; "ahead" has a commit that topic
    // lacks.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("repo");
        git("repo", {"config", "user.name", "Tarn Test"});
        git("repo", {"config", "user.email", "test@example.com"});
        commit_file("repo", "a.txt", "a\n", "first");
        git("repo", {"checkout", "--quiet", "-b", "ahead"});
        commit_file("repo", "b.txt", "b\n", "ahead");
        git("repo", {"checkout", "--quiet", "-b", "topic", "main"});
        commit_file("repo", "c.txt", "c\n", "topic");
    }

    QPointer<MergeWindowController> openMergeSheet(Window& tab, const char* branch) {
        const QString name = QString::fromLatin1(branch);
        EXPECT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                      SidebarGroup::branches, name,
                                                      QStringLiteral("Merge into 'topic'\u2026")));
        return dynamic_cast<MergeWindowController*>(tab.sheetPresenter().currentSheet());
    }
};

} // namespace

TEST_F(MergeSheetInTheApplicationTest, ABranchHeldAlreadyIsUpToDateAndOnlyABranchAheadIsMerged) {
    ASSERT_EQ(git_result("repo", {"merge-base", "--is-ancestor", "main", "topic"}).exit_code, 0);
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const std::string before = git("repo", {"rev-parse", "HEAD"});

    QPointer<MergeWindowController> sheet = openMergeSheet(tab, "main");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->statusLabel->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->statusLabel->text(),
              QStringLiteral("Already up to date: 'topic' has every commit of 'main', so there is nothing to "
                             "merge"));
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    sheet->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_EQ(git("repo", {"rev-parse", "HEAD"}), before);

    sheet = openMergeSheet(tab, "ahead");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("Merge can be done without conflicts"));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(git_result("repo", {"merge-base", "--is-ancestor", "ahead", "HEAD"}).exit_code, 0);
    EXPECT_NE(git("repo", {"rev-parse", "HEAD"}), before);
}
