#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "Git/Commands/Worktrees/AddWorktreeGitCommand.h"
#include "Git/RepositoryConfigTrust.h"
#include "OperationTestSupport.h"

namespace {

namespace fs = std::filesystem;
using AddWorktreeGitCommandTest = tarn::test::OperationTest;

// The job's cancel ends a "worktree add" that does not end by itself (its checkout hook waits), as it ends
// every other git run of a job; the run fails as canceled and the hook's process goes with git.
TEST_F(AddWorktreeGitCommandTest, ACanceledJobEndsTheRun) {
    const std::string repo = init_repository();
    const Sha base = Sha::parsing(commit_file(repo, "a.txt", "a\n", "base"));
    const std::string started = path("hook-started");
    write_file("repo/.git/hooks/post-checkout", "#!/bin/sh\necho $$ > '" + started + "'\nexec sleep 300\n");
    ::chmod(path("repo/.git/hooks/post-checkout").c_str(), 0755);
    const auto gitModule = open();
    // The user's own hook: git runs it once the repository is trusted.
    RepositoryConfigTrust::setAnswer(defaults(), *gitModule, RepositoryConfigTrust::Answer::trusted);
    const auto monitor = JobMonitor::create();

    GitResult<> result;
    std::thread run([&] {
        result = AddWorktreeGitCommand::newBranch(*gitModule, qpath("wt-a"), QStringLiteral("side"), base,
                                                  *monitor);
    });
    const bool hookRan = tarn::test::eventually([&] { return read_file("hook-started").ends_with("\n"); });
    monitor->cancel();
    run.join();
    ASSERT_TRUE(hookRan);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is(ResultError::Kind::canceled)) << result.error().description().toStdString();
    const pid_t hook = std::stoi(read_file("hook-started"));
    EXPECT_TRUE(tarn::test::eventually([&] { return tarn::test::processEnded(hook); }));
}

} // namespace
