#include <filesystem>

#include <gtest/gtest.h>

#include "Git/GitLockFiles.h"
#include "GitRunSupport.h"

namespace {

class GitLockFilesTest : public tarn::test::GitRunTest {};

TEST_F(GitLockFilesTest, NamesTheLocksThatCameSinceTheFirstListing) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a", "first");
    git("repo", {"worktree", "add", "--quiet", "-b", "side", path("linked")});
    git("repo", {"branch", "topic/deep"});
    write_file("repo/src/keep.txt", "");
    write_file("repo/.git/index.lock", "");
    write_file("repo/.git/refs/heads/main.lock", "");
    write_file("repo/.git/replaced.lock", "");
    write_file("repo/.git/gone.lock", "");

    // Listed from a subfolder of the main worktree and from the linked one.
    const GitLockFiles fromMain = GitLockFiles::present(qpath("repo/src"));
    const GitLockFiles fromLinked = GitLockFiles::present(qpath("linked"));
    EXPECT_EQ(fromMain.paths(),
              (QStringList{qpath("repo/.git/gone.lock"), qpath("repo/.git/index.lock"),
                           qpath("repo/.git/refs/heads/main.lock"), qpath("repo/.git/replaced.lock")}));
    EXPECT_EQ(fromLinked.paths(), fromMain.paths())
        << "a linked worktree shares the common directory's locks";

    write_file("repo/.git/HEAD.lock", "");
    write_file("repo/.git/refs/heads/topic/deep.lock", "");
    write_file("repo/.git/worktrees/linked/index.lock", "");
    write_file("repo/.git/refs/heads/not-a-lock", "");
    std::filesystem::remove(path("repo/.git/gone.lock"));
    // The same name for a new file: another git's lock went and this one came.
    write_file("repo/.git/replaced.lock.new", "");
    std::filesystem::rename(path("repo/.git/replaced.lock.new"), path("repo/.git/replaced.lock"));
    // Written to, but the same file: still the old lock.
    write_file("repo/.git/index.lock", "changed");

    EXPECT_EQ(GitLockFiles::present(qpath("repo")).createdSince(fromMain),
              (QStringList{qpath("repo/.git/HEAD.lock"), qpath("repo/.git/refs/heads/topic/deep.lock"),
                           qpath("repo/.git/replaced.lock")}));
    EXPECT_EQ(
        GitLockFiles::present(qpath("linked")).createdSince(fromLinked),
        (QStringList{qpath("repo/.git/HEAD.lock"), qpath("repo/.git/refs/heads/topic/deep.lock"),
                     qpath("repo/.git/replaced.lock"), qpath("repo/.git/worktrees/linked/index.lock")}));
}

TEST_F(GitLockFilesTest, OutsideARepositoryThereAreNone) {
    write_file("plain/index.lock", "");
    EXPECT_TRUE(GitLockFiles::present(qpath("plain")).paths().isEmpty());
    EXPECT_TRUE(GitLockFiles::present(qpath("missing")).paths().isEmpty());
}

} // namespace
