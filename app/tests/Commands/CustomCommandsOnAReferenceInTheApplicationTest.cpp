// A branch's custom command as the running application offers it in the sidebar's context menu: a script
// that writes the branch's name from inside single quotes, from a command substitution inside double
// quotes and from a here-document gets the name exactly each time, and a name built to run a command runs
// nothing.

#include <filesystem>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Models/RepositoryData.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class CustomCommandsOnAReferenceInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

TEST_F(CustomCommandsOnAReferenceInTheApplicationTest, TheScriptWritesTheBranchNameExactly) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    const std::string name = "it's-$(touch${IFS}pwned)";
    git("repo", {"branch", name});
    write_file("repo/.git/tarn/custom-commands.json", R"json([{"version": 2},
        {"target": "reference", "referenceTargets": ["localBranch"], "name": "Write Name",
         "action": {"type": "sh", "showOutput": false, "waitForExit": true,
                    "script": "echo '${ref}' > one.out\necho \"$(echo '${ref}')\" > two.out\ncat <<EOF > three.out\n${ref}\nEOF\n"}}])json");
    Window& tab = open("repo");
    ASSERT_TRUE(waitUntil([&] {
        const auto data = controller(tab).repositoryData();
        return data && data->customCommands() && data->customCommands()->size() == 1;
    }));
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QString::fromStdString(name),
                                                  QStringLiteral("Write Name")));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(path("repo/three.out")) && loaded(tab); }));
    for (const char* file : {"repo/one.out", "repo/two.out", "repo/three.out"})
        EXPECT_EQ(read_file(file), name + "\n") << file;
    EXPECT_FALSE(std::filesystem::exists(path("repo/pwned")));
}

} // namespace
