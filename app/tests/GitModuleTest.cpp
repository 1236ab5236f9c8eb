/*
 * Opens a real repository and checks equality of GitModule values: a module that carries a library
 * record equals one without it, while a different git directory or either optional path makes two
 * modules unequal.
 */
#include "Models/GitModule.h"
#include "GitFixture.h"

namespace {

using GitModuleTest = tarn::test::GitFixture;

TEST_F(GitModuleTest, EqualityComparesTheFourPathsAndNotTheLibraryRecord) {
    const std::string repository = init_repository();
    BtRepoPath record{};
    ASSERT_EQ(bt_repository_open(repository.c_str(), &record), BT_RESULT_SUCCESS);
    const QString work = QString::fromStdString(repository);
    const QString gitDir = work + "/.git";

    // The module owns the record and releases it once; the sanitizers see a leak or a double release.
    const GitModule opened(work, gitDir, std::nullopt, std::nullopt, record);
    const GitModule discovered(work, gitDir);
    ASSERT_NE(opened.btRepoPath(), nullptr);
    EXPECT_STREQ(opened.btRepoPath()->work_dir, repository.c_str());
    EXPECT_EQ(discovered.btRepoPath(), nullptr);
    EXPECT_TRUE(opened == discovered);

    // Each line changes one path and leaves the others equal, so a comparison that forgot that
    // path would fail here.
    EXPECT_FALSE(discovered == GitModule(work, "/other/.git"));
    EXPECT_FALSE(discovered == GitModule(work, gitDir, gitDir + "/worktrees/x"));
    EXPECT_FALSE(discovered == GitModule(work, gitDir, std::nullopt, QString("/parent")));
    // Both sides have the third path set here, so its value must count and not just whether it is
    // present.
    EXPECT_FALSE(GitModule(work, gitDir, gitDir + "/worktrees/x") ==
                 GitModule(work, gitDir, gitDir + "/worktrees/y"));
}

} // namespace
