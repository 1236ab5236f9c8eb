// The sidebar's "Open 'wt-b'" in the composed application for a worktree whose folder was deleted: the
// user is told why nothing opened, and no tab is added.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class OpenWorktreeInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

TEST_F(OpenWorktreeInTheApplicationTest, AWorktreeWhoseFolderIsGoneSaysWhyItDoesNotOpen) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"worktree", "add", "--quiet", "-b", "b", path("wt-b")});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    // Deleted from a terminal after the sidebar listed it.
    fs::remove_all(path("wt-b"));
    const size_t windows = manager_->managedWindows().size();

    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::worktrees, QStringLiteral("wt-b"),
                                                  QStringLiteral("Open 'wt-b'")));
    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet())) != nullptr;
    }));
    EXPECT_FALSE(error->error().description().isEmpty());
    EXPECT_EQ(manager_->managedWindows().size(), windows);
    EXPECT_TRUE(host_->isVisible(tab));
}
