/*
 * Runs the LFS prune with the real git-lfs and follows what reaches the monitor: the command line
 * first, then git's own lines, then the message and state of the outcome. A repository without
 * commits gives the failure and one commit turns it into a success, so the order of those steps
 * matters.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/LfsPruneGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class LfsPruneGitCommandTest : public tarn::test::IndexOperationTest {};

TEST_F(LfsPruneGitCommandTest, PrunesAndShowsGitsLinesAfterTheCommandLine) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    // Sets LFS up in this repository's own configuration only, leaving the global one alone.
    git(repository(), {"lfs", "install", "--local"});
    const QString commandLine = QStringLiteral("$ git lfs prune --verbose\n\n");

    // Without any commit git lfs refuses, and says why on its outputs.
    JobMonitor refused;
    const GitResult<> failed = LfsPruneGitCommand::execute(*gitModule, refused);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(refused.output().startsWith(commandLine)) << refused.output().toStdString();
    // The closing newline is part of the check: git's text must arrive as whole lines.
    EXPECT_TRUE(refused.output().contains(QStringLiteral("HEAD\"\n"))) << refused.output().toStdString();
    EXPECT_EQ(refused.state(), JobMonitorState::failed);
    EXPECT_EQ(refused.progressMessage(), QStringLiteral("LFS prune failed"));

    // One commit is enough to give HEAD something to point to, which the refused run lacked.
    write_file(inRepository("f.txt"), "f\n");
    git(repository(), {"add", "f.txt"});
    git(repository(), {"commit", "-q", "-m", "f"});
    JobMonitor monitor;
    const GitResult<> pruned = LfsPruneGitCommand::execute(*gitModule, monitor);
    ASSERT_TRUE(pruned) << pruned.error().description().toStdString();
    EXPECT_TRUE(monitor.output().startsWith(commandLine)) << monitor.output().toStdString();
    // On success the message from the start stays in place; only a failure replaces it.
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("pruning LFS files\u2026"));
    EXPECT_NE(monitor.state(), JobMonitorState::failed);
}

// The module is made while the folder still exists and the folder is removed afterwards, so the
// command itself has to notice the loss.
TEST_F(LfsPruneGitCommandTest, AMissingFolderFailsWithoutGit) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    std::filesystem::remove_all(path(repository()));
    JobMonitor monitor;
    const GitResult<> pruned = LfsPruneGitCommand::execute(*gitModule, monitor);
    ASSERT_FALSE(pruned);
    EXPECT_EQ(pruned.error().kind(), ResultError::Kind::gitWorkingDirectoryNotExists);
    // The command line is written before the folder is found missing, and nothing follows it.
    EXPECT_EQ(monitor.output(), QStringLiteral("$ git lfs prune --verbose\n\n"));
    EXPECT_EQ(monitor.state(), JobMonitorState::failed);
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("LFS prune failed"));
}

} // namespace
