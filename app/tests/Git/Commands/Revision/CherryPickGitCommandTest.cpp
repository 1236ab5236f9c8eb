/*
 * Runs the cherry-pick command against repositories built with git, then checks both the returned
 * result and the state git is left in. The repository tests prepare a side branch, go back to
 * main, and open the module before they hand the picked ids to the command. Where a JobMonitor is
 * passed, its output also shows which git command line was run. The last test needs no repository:
 * it feeds hand-made errors to the check that tells an empty pick from a real failure.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Revision/CherryPickGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using CherryPickGitCommandTest = tarn::test::OperationTest;

TEST_F(CherryPickGitCommandTest, EmptyPicksAreSkippedAndTheRestApplied) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"checkout", "-q", "-b", "side"});
    const std::string first = commit_file(repo, "b.txt", "b\n", "first");
    const std::string already = commit_file(repo, "c.txt", "c\n", "already on main");
    const std::string third = commit_file(repo, "d.txt", "d\n", "third");
    git(repo, {"checkout", "-q", "main"});
    // With this change already on main, picking the same commit again has nothing left to apply,
    // which makes it the empty pick in the middle of the three.
    git(repo, {"cherry-pick", already});
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();

    // Of the two flags, the first stands for --no-commit and the second for -x, as the mainline
    // test's command line shows. Here only -x is on, so the picks are committed with a line naming
    // their source.
    const auto result = CherryPickGitCommand::execute(
        *gitModule, {Sha::parsing(first), Sha::parsing(already), Sha::parsing(third)}, false, true,
        std::nullopt, std::nullopt, monitor.get());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    // Newest first. A second "already on main" between the other two would mean that the empty
    // pick was committed after all, and would push "base" out of the four.
    EXPECT_EQ(git(repo, {"log", "--format=%s", "-4"}), "third\nfirst\nalready on main\nbase\n");
    EXPECT_NE(git(repo, {"log", "-1", "--format=%b"}).find("(cherry picked from commit " + third + ")"),
              std::string::npos);
    EXPECT_EQ(git(repo, {"status", "--porcelain"}), "");
    EXPECT_EQ(monitor->output().indexOf("gpg"), -1);
}

TEST_F(CherryPickGitCommandTest, AConflictStopsWithGitsErrorAndStaysInProgress) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"checkout", "-q", "-b", "side"});
    const std::string clash = commit_file(repo, "a.txt", "side\n", "clash");
    git(repo, {"checkout", "-q", "main"});
    // Both branches replace the same single line "a", one with "side" and one with "main", so git
    // cannot merge the pick.
    commit_file(repo, "a.txt", "main\n", "main");
    const auto gitModule = open();

    const auto result = CherryPickGitCommand::execute(*gitModule, {Sha::parsing(clash)}, false, false,
                                                      std::nullopt, std::nullopt, nullptr);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ResultError::Kind::gitUnknownError);
    // Git keeps CHERRY_PICK_HEAD while a stopped pick waits to be resolved. If the command aborted
    // the pick on failure, the file would be gone and the user could not continue.
    EXPECT_TRUE(std::filesystem::exists(path("repo/.git/CHERRY_PICK_HEAD")));
}

TEST_F(CherryPickGitCommandTest, MainlineOfAMergeAndNoCommit) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"checkout", "-q", "-b", "side"});
    commit_file(repo, "b.txt", "b\n", "side");
    git(repo, {"checkout", "-q", "main"});
    commit_file(repo, "c.txt", "c\n", "main");
    git(repo, {"merge", "-q", "--no-ff", "-m", "merge", "side"});
    const std::string merge = trimmed(git(repo, {"rev-parse", "HEAD"}));
    // HEAD~1 follows the first parent, so main returns to the commit that added c.txt. The merge
    // is then on no branch and is reached only by the id saved before the reset.
    git(repo, {"reset", "-q", "--hard", "HEAD~1"});
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();

    // Parent 1 is the main line, so the picked change is what the side branch brought in: b.txt
    // and not c.txt.
    const auto result = CherryPickGitCommand::execute(*gitModule, {Sha::parsing(merge)}, true, true, 1,
                                                      std::nullopt, monitor.get());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_NE(monitor->output().indexOf("cherry-pick -m 1 --no-commit -x " + QString::fromStdString(merge)),
              -1);
    // Under --no-commit the change stays in the index, so it shows up as a staged difference from
    // HEAD.
    EXPECT_EQ(git(repo, {"diff", "--cached", "--name-only"}), "b.txt\n");
}

TEST(CherryPickEmptyPickTest, OnlyGitsOwnEmptyPickMessagesCount) {
    const QString empty = QStringLiteral("On branch main\nnothing to commit, working tree clean\n");
    EXPECT_TRUE(CherryPickGitCommand::isEmptyPickError(GitResponseError::unknownError(1, {}, empty)));
    EXPECT_TRUE(CherryPickGitCommand::isEmptyPickError(GitResponseError::unknownError(
        1, {}, "The previous cherry-pick is now empty, possibly due to conflict resolution.\n")));
    // The same text as in the first check, passed as the second argument instead of the third,
    // does not count. Nor does it count inside a process error, and exit code 1 without text is
    // not enough either.
    EXPECT_FALSE(CherryPickGitCommand::isEmptyPickError(GitResponseError::unknownError(1, empty, "error")));
    EXPECT_FALSE(CherryPickGitCommand::isEmptyPickError(
        GitResponseError::processError(ProcessError::unknownError(1, {}, empty))));
    EXPECT_FALSE(CherryPickGitCommand::isEmptyPickError(GitResponseError::errorExitCode(1)));
}

} // namespace
