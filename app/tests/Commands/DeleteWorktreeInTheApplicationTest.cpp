// The sidebar's "Delete 'wt-b'…" in the composed application, chosen in the tab of another worktree: the
// user stays on the tab they deleted it from, and a quit right after the deletion leaves none of the
// worktree's files behind (nor the hidden folder they were moved into).

#include <filesystem>
#include <string>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheets.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class DeleteWorktreeInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

TEST_F(DeleteWorktreeInTheApplicationTest, TheUserStaysOnTheirTabAndAQuitLeavesNoFilesBehind) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"worktree", "add", "--quiet", "-b", "a", path("wt-a")});
    git(path("repo"), {"worktree", "add", "--quiet", "-b", "b", path("wt-b")});
    // Enough files that deleting them is real work for the thread that does it.
    for (int folder = 0; folder < 20; ++folder) {
        fs::create_directories(path("wt-b/f" + std::to_string(folder)));
        for (int file = 0; file < 100; ++file)
            write_file("wt-b/f" + std::to_string(folder) + "/" + std::to_string(file) + ".txt", "x\n");
    }
    Window& main = open("repo");
    Window& tab = open("wt-a");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(host_->isVisible(tab));
    ASSERT_FALSE(host_->isVisible(main));

    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::worktrees, QStringLiteral("wt-b"),
                                                  QStringLiteral("Delete 'wt-b'\u2026")));
    const QPointer<RemoveWorktreeController> sheet =
        dynamic_cast<RemoveWorktreeController*>(tab.sheetPresenter().currentSheet());
    ASSERT_TRUE(sheet);
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet && loaded(tab); }));
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    EXPECT_FALSE(fs::exists(path("wt-b")));
    EXPECT_TRUE(host_->isVisible(tab));
    EXPECT_FALSE(host_->isVisible(main));
    EXPECT_EQ(manager_->managedWindows().size(), 2u);

    restart();
    for (const fs::directory_entry& entry : fs::directory_iterator(root()))
        EXPECT_EQ(entry.path().filename().string().rfind(".tarn-remove-", 0), std::string::npos)
            << entry.path();
}
