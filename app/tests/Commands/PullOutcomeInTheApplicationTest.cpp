// What a pull reports when it ends, reached in the composed application with the sidebar's quick pull
// over a clone of a bare remote: the branch it pulled, also when the fetch brought other branches too.

#include <string>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Jobs/JobQueue.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class PullOutcomeInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

// The first pull after the remote moved main on and got a new branch: git reports both references, and
// the job names the one pulled, the upstream of main.
TEST_F(PullOutcomeInTheApplicationTest, APullNamesTheBranchItPulled) {
    init_repository("work");
    commit_file("work", "a.txt", "one\n", "First");
    git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
    git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
    git("local", {"config", "user.name", "Tarn Test"});
    git("local", {"config", "user.email", "test@example.com"});
    const std::string tip = commit_file("work", "b.txt", "two\n", "Second");
    git("work", {"push", "--quiet", path("served/remote.git"), "main", "main:docs"});

    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QStringLiteral("main"),
                                                  QStringLiteral("Pull 'origin/main'"), true));
    ASSERT_TRUE(waitUntil([&] { return git("local", {"rev-parse", "main"}).substr(0, 40) == tip; }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    const auto pulls = controller(tab).jobQueue()->loggedJobs(
        [](const Job& job) { return job.name().startsWith(QStringLiteral("Pull")); });
    ASSERT_EQ(pulls.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return pulls.front()->monitor().state() == JobMonitorState::succeeded; }));
    EXPECT_TRUE(pulls.front()->monitor().output().contains(QStringLiteral("-> origin/docs")))
        << pulls.front()->monitor().output().toStdString();
    EXPECT_EQ(pulls.front()->monitor().progressMessage(), QStringLiteral("Fast-forwarded to 'origin/main'"));
}
