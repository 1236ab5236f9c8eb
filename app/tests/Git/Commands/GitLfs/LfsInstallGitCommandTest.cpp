/*
 * Runs the LFS install on a fresh repository and asks git itself, scope by scope, where the filter
 * settings went. The local scope is read before and after, so the change is the command's own, and
 * the repository is removed last because nothing can run in it afterwards.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/LfsInstallGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class LfsInstallGitCommandTest : public tarn::test::IndexOperationTest {};

TEST_F(LfsInstallGitCommandTest, InstallsIntoTheRepositoryOnly) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    EXPECT_NE(git_result(repository(), {"config", "--local", "filter.lfs.process"}).exit_code, 0);
    const GitResult<> installed = LfsInstallGitCommand::execute(*gitModule);
    ASSERT_TRUE(installed) << installed.error().description().toStdString();
    EXPECT_EQ(git(repository(), {"config", "--local", "filter.lfs.process"}), "git-lfs filter-process\n");
    // git config exits non-zero for a key that is not set, so this holds only while the global
    // configuration has no LFS filter.
    EXPECT_NE(git_result(repository(), {"config", "--global", "filter.lfs.process"}).exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists(path(inRepository(".git/hooks/pre-push"))));

    // git's failure comes back mapped: here the repository is gone.
    std::filesystem::remove_all(path(repository()));
    EXPECT_FALSE(LfsInstallGitCommand::execute(*gitModule));
}

} // namespace
