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

TEST_F(StashChangesGitCommandTest, NewFilesGoIntoTheUntrackedPartAndConflictsAreRefused) {
    write_file("repo/a.txt", "changed\n");
    write_file("repo/new file.txt", "new\n");
    JobMonitor monitor;
    EXPECT_EQ(StashChangesGitCommand::execute(*gitModule_, QString("Tarn sync autostash"), true, &monitor),
              true);
    // The index and working tree of the entry hold the tracked change only; the new file is in the
    // entry's untracked-files commit, so that applying it brings the file back untracked.
    EXPECT_EQ(git(repository_, {"diff", "--name-status", "stash@{0}^1", "stash@{0}"}), "M\ta.txt\n");
    EXPECT_EQ(git(repository_, {"ls-tree", "--name-only", "stash@{0}^3"}), "new file.txt\n");
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}), "");
    git(repository_, {"stash", "apply", "--quiet", "--index"});
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}),
              " M a.txt\n?? \"new file.txt\"\n");
    git(repository_, {"checkout", "--quiet", "--", "a.txt"});
    git(repository_, {"clean", "-fq"});

    // Both sides added c.txt: git refuses to stash, and nothing is staged on the way.
    git(repository_, {"checkout", "--quiet", "-b", "side"});
    commit_file(repository_, "c.txt", "side\n", "side");
    git(repository_, {"checkout", "--quiet", "main"});
    commit_file(repository_, "c.txt", "main\n", "main");
    EXPECT_NE(git_result(repository_, {"merge", "--quiet", "side"}).exit_code, 0);
    write_file("repo/u.txt", "untracked\n");
    EXPECT_FALSE(StashChangesGitCommand::execute(*gitModule_, std::nullopt, true).has_value());
    EXPECT_EQ(git(repository_, {"ls-files", "--", "u.txt"}), "");
    EXPECT_NE(git(repository_, {"ls-files", "--unmerged", "--", "c.txt"}), "");
}

} // namespace
