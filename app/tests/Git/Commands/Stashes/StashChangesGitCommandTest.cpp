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

TEST_F(StashChangesGitCommandTest, NewFilesAreStagedFirstAndConflictsAreRefused) {
    write_file("repo/a.txt", "changed\n");
    write_file("repo/new file.txt", "new\n");
    write_file("repo/sub/nested.txt", "new too\n");
    JobMonitor monitor;
    const StashChangesGitCommand::Outcome outcome =
        StashChangesGitCommand::stash(*gitModule_, QString("Tarn sync autostash"), true, &monitor);
    EXPECT_EQ(outcome.stashed, true);
    EXPECT_TRUE(outcome.stagedNewFiles);
    // The new files were staged, those in new folders too, so the entry's index holds them and applying it
    // brings them back as added files; there is no tree of untracked files.
    EXPECT_TRUE(monitor.output().contains("$ git update-index --add --remove --replace"))
        << monitor.output().toStdString();
    EXPECT_EQ(git(repository_, {"diff", "--name-status", "stash@{0}^1", "stash@{0}^2"}),
              "A\tnew file.txt\nA\tsub/nested.txt\n");
    EXPECT_NE(git_result(repository_, {"rev-parse", "--verify", "--quiet", "stash@{0}^3"}).exit_code, 0);
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}), "");
    git(repository_, {"stash", "apply", "--quiet", "--index"});
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}),
              " M a.txt\nA  \"new file.txt\"\nA  sub/nested.txt\n");
    git(repository_, {"reset", "--quiet", "--hard"});
    git(repository_, {"clean", "-fdq"});

    // A rename in the work tree (the new name added with intent to add) carries its old path in a record
    // of its own, which is no status line: an old name starting with "U" is no conflict that keeps the new
    // files out. (git cannot stash such a rename; the staging is what is looked at.)
    commit_file(repository_, "Utils.txt", "shared helpers of the project\n", "utils");
    git(repository_, {"mv", "Utils.txt", "renamed.txt"});
    git(repository_, {"reset", "--quiet"});
    git(repository_, {"add", "--intent-to-add", "renamed.txt"});
    write_file("repo/later.txt", "new\n");
    ASSERT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}),
              " R Utils.txt -> renamed.txt\n?? later.txt\n");
    const GitResult<qsizetype> staged = StashChangesGitCommand::stageNewFiles(*gitModule_, nullptr);
    ASSERT_TRUE(staged);
    EXPECT_EQ(*staged, 1);
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}),
              "A  later.txt\n R Utils.txt -> renamed.txt\n");
    git(repository_, {"reset", "--quiet", "--hard"});
    git(repository_, {"clean", "-fdq"});

    // Both sides added c.txt: git refuses to stash, and nothing is staged on the way.
    git(repository_, {"checkout", "--quiet", "-b", "side"});
    commit_file(repository_, "c.txt", "side\n", "side");
    git(repository_, {"checkout", "--quiet", "main"});
    commit_file(repository_, "c.txt", "main\n", "main");
    EXPECT_NE(git_result(repository_, {"merge", "--quiet", "side"}).exit_code, 0);
    write_file("repo/u.txt", "untracked\n");
    const StashChangesGitCommand::Outcome refused =
        StashChangesGitCommand::stash(*gitModule_, std::nullopt, true);
    EXPECT_FALSE(refused.stashed.has_value());
    EXPECT_FALSE(refused.stagedNewFiles);
    EXPECT_EQ(git(repository_, {"ls-files", "--", "u.txt"}), "");
    EXPECT_NE(git(repository_, {"ls-files", "--unmerged", "--", "c.txt"}), "");
}

} // namespace
