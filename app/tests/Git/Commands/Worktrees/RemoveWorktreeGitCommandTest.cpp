#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"
#include "OperationTestSupport.h"

namespace {

namespace fs = std::filesystem;
using RemoveWorktreeGitCommandTest = tarn::test::OperationTest;

// Folders that removals leave beside the worktrees.
int leftovers(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".tarn-remove-") ? 1 : 0;
    return count;
}

TEST_F(RemoveWorktreeGitCommandTest, RemovesTheWorktreeAndItsFiles) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"worktree", "add", "-q", path("wt-a"), "-b", "side"});
    write_file("wt-a/untracked.txt", "not in git\n");
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();
    // The folder is moved aside whole, one rename, rather than deleted file by file while git runs.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, root().c_str(), IN_MOVED_FROM), 0);

    const auto result = RemoveWorktreeGitCommand::execute(*gitModule, qpath("wt-a"), monitor.get());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_FALSE(fs::exists(path("wt-a")));
    alignas(inotify_event) char events[4096];
    bool movedAside = false;
    for (ssize_t length = ::read(watch, events, sizeof events); length > 0;
         length = ::read(watch, events, sizeof events)) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            movedAside = movedAside || (event->len > 0 && std::string(event->name) == "wt-a");
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_TRUE(movedAside);
    EXPECT_EQ(git(repo, {"worktree", "list", "--porcelain"}).find("wt-a"), std::string::npos);
    EXPECT_NE(monitor->output().indexOf("worktree remove --force"), -1);
    EXPECT_TRUE(tarn::test::eventually([&] { return leftovers(root()) == 0; }));
}

TEST_F(RemoveWorktreeGitCommandTest, AFailedRemovalPutsTheFolderBack) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"worktree", "add", "-q", path("wt-a"), "-b", "side"});
    write_file("wt-a/work.txt", "keep me\n");
    // A worktree locked twice over needs "--force" twice; one is refused.
    git(repo, {"worktree", "lock", path("wt-a")});
    const auto gitModule = open();

    const auto result = RemoveWorktreeGitCommand::execute(*gitModule, qpath("wt-a"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(read_file("wt-a/work.txt"), "keep me\n");
    EXPECT_NE(git(repo, {"worktree", "list", "--porcelain"}).find("wt-a"), std::string::npos);
    EXPECT_EQ(leftovers(root()), 0);
}

TEST_F(RemoveWorktreeGitCommandTest, AFolderThatIsNoLinkedWorktreeIsNeverMovedAside) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    write_file("plain/file.txt", "mine\n");
    const auto gitModule = open();

    EXPECT_FALSE(RemoveWorktreeGitCommand::execute(*gitModule, qpath("plain")).has_value());
    EXPECT_EQ(read_file("plain/file.txt"), "mine\n");
    EXPECT_FALSE(RemoveWorktreeGitCommand::execute(*gitModule, qpath("repo")).has_value());
    EXPECT_EQ(read_file("repo/a.txt"), "a\n");
    EXPECT_EQ(leftovers(root()), 0);
}

TEST_F(RemoveWorktreeGitCommandTest, AWorktreeWhoseFolderIsGoneIsPruned) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"worktree", "add", "-q", path("wt-a"), "-b", "side"});
    fs::remove_all(path("wt-a"));
    const auto gitModule = open();

    const auto result = RemoveWorktreeGitCommand::execute(*gitModule, qpath("wt-a"));
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(git(repo, {"worktree", "list", "--porcelain"}).find("wt-a"), std::string::npos);
    EXPECT_EQ(leftovers(root()), 0);
}

} // namespace
