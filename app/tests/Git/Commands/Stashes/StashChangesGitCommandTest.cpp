#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "GitRunSupport.h"

namespace {

class StashChangesGitCommandTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        commit_file(repository_, "a.txt", "a\n", "base");
        gitModule_ = *OpenRepositoryGitCommand::execute(qpath("repo"));
    }

    std::string repository_;
    std::shared_ptr<const GitModule> gitModule_;
};

TEST_F(StashChangesGitCommandTest, StashesLocalChanges) {
    EXPECT_EQ(StashChangesGitCommand::execute(*gitModule_, QString("nothing"), false), false);
    EXPECT_EQ(git(repository_, {"stash", "list"}), "");

    write_file("repo/a.txt", "changed\n");
    EXPECT_EQ(
        StashChangesGitCommand::execute(*gitModule_, QString("Autostash. Switch from 'a' to \"b\""), false),
        true);
    EXPECT_EQ(git(repository_, {"log", "-1", "--format=%s", "stash@{0}"}),
              "On main: Autostash. Switch from 'a' to \"b\"\n");

    write_file("repo/a.txt", "changed again\n");
    JobMonitor monitor;
    EXPECT_EQ(StashChangesGitCommand::execute(*gitModule_, std::nullopt, false, &monitor), true);
    EXPECT_TRUE(monitor.output().startsWith("$ git stash save\n")) << monitor.output().toStdString();
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}), "");
}

TEST_F(StashChangesGitCommandTest, AddsNewFilesButNoConflicts) {
    write_file("repo/a.txt", "changed\n");
    write_file("repo/new file.txt", "new\n");
    JobMonitor monitor;
    EXPECT_EQ(StashChangesGitCommand::execute(*gitModule_, QString("Tarn sync autostash"), true, &monitor),
              true);
    EXPECT_EQ(git(repository_, {"diff", "--name-status", "stash@{0}^1", "stash@{0}"}),
              "M\ta.txt\nA\tnew file.txt\n");
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}), "");

    // Both sides added c.txt: the conflict is left alone, the new file is staged, and git refuses to stash.
    git(repository_, {"checkout", "--quiet", "-b", "side"});
    commit_file(repository_, "c.txt", "side\n", "side");
    git(repository_, {"checkout", "--quiet", "main"});
    commit_file(repository_, "c.txt", "main\n", "main");
    EXPECT_NE(git_result(repository_, {"merge", "--quiet", "side"}).exit_code, 0);
    write_file("repo/u.txt", "untracked\n");
    EXPECT_FALSE(StashChangesGitCommand::execute(*gitModule_, std::nullopt, true).has_value());
    EXPECT_EQ(git(repository_, {"ls-files", "--stage", "--", "u.txt"}).substr(0, 6), "100644");
    EXPECT_EQ(git(repository_, {"ls-files", "--unmerged", "--", "c.txt"}).find("\t0\t"), std::string::npos);
    EXPECT_NE(git(repository_, {"ls-files", "--unmerged", "--", "c.txt"}), "");
}

} // namespace
