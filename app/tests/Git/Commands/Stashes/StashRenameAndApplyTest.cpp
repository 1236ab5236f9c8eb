/*
 * Renames and applies stashes in a scratch repository and checks the result with git's own listing
 * commands. Each test makes its stashes with plain git, opens the repository as a module and runs
 * RenameStashGitCommand or ApplyStashGitCommand against a selector such as stash@{0}. Where the
 * final state alone would not show which steps were taken, the test also searches the job
 * monitor's output for the git commands. Selectors shift whenever a stash is added or dropped, so
 * the tests compare hashes to prove that an entry is still the same one.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/RenameStashGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class StashRenameAndApplyTest : public tarn::test::OperationTest {
protected:
    // The tree and parent lines of the newest stash commit.
    std::string treeAndParents(const std::string& repo) {
        std::string kept;
        const std::string object = git(repo, {"cat-file", "-p", "stash@{0}"});
        // Reads the header line by line up to the blank line that separates it from the message,
        // so a message line starting with "tree " or "parent " cannot slip in.
        for (size_t start = 0; start < object.size();) {
            const size_t end = object.find('\n', start);
            const std::string line = object.substr(start, end - start);
            if (line.empty())
                break;
            if (line.starts_with("tree ") || line.starts_with("parent "))
                kept += line + "\n";
            start = end + 1;
        }
        return kept;
    }
};

TEST_F(StashRenameAndApplyTest, RenamedStashKeepsItsTreeParentsAndPlace) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    write_file("repo/a.txt", "older\n");
    git(repo, {"stash", "push", "-q", "-m", "older"});
    write_file("repo/a.txt", "changed\n");
    write_file("repo/new.txt", "untracked\n");
    git(repo, {"stash", "push", "-q", "--include-untracked", "-m", "newest"});
    const std::string before = treeAndParents(repo);
    // Counting the letter p counts the parents: "parent" holds one, "tree" none, and hexadecimal
    // hashes have no p. A stash with untracked files has three parents: the base commit, the index
    // and the untracked files.
    ASSERT_EQ(std::count(before.begin(), before.end(), 'p'), 3) << "three parents expected: " << before;
    const std::string older = git(repo, {"rev-parse", "stash@{1}"});
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();

    const GitResult<> result = RenameStashGitCommand::execute(*gitModule, "stash@{0}",
                                                              QStringLiteral("a better name"), monitor.get())
                                   .result;
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(treeAndParents(repo), before);
    // The reflog lists the newest entry first. The new name stands alone, without the "On main: "
    // that git stash push adds.
    EXPECT_EQ(git(repo, {"log", "-g", "--format=%gs", "refs/stash"}), "a better name\nOn main: older\n");
    EXPECT_EQ(git(repo, {"rev-parse", "stash@{1}"}), older);
    // Storing the renamed entry first moves the original from stash@{0} to stash@{1} and "older"
    // to stash@{2}. Dropping stash@{1} then brings "older" back to the place it had.
    EXPECT_NE(monitor->output().indexOf("stash drop stash@{1}"), -1);

    const auto missing = RenameStashGitCommand::getStashReflogName(*gitModule, QString(40, QLatin1Char('0')));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::notFound);
    // rev-parse ends its output with a newline, which has to be trimmed before the hash can be
    // looked up.
    EXPECT_EQ(RenameStashGitCommand::getStashReflogName(*gitModule, QString::fromStdString(trimmed(older)))
                  .value_or(QString()),
              QStringLiteral("stash@{1}"));
}

TEST_F(StashRenameAndApplyTest, AStashThatCannotBeReadIsAGitFailure) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    const auto gitModule = open();
    // No stash exists here, so git cannot read the selector. The command stops before it has
    // altered the repository, which changedBeforeFailure has to report as well.
    const StepsResult result = RenameStashGitCommand::execute(*gitModule, "stash@{0}", QStringLiteral("x"));
    ASSERT_FALSE(result.result.has_value());
    EXPECT_EQ(result.result.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_FALSE(result.changedBeforeFailure);
}

TEST_F(StashRenameAndApplyTest, ApplyKeepsTheIndexAndPopDropsTheStash) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    write_file("repo/a.txt", "staged\n");
    git(repo, {"add", "a.txt"});
    git(repo, {"stash", "push", "-q"});
    const auto gitModule = open();

    ASSERT_TRUE(ApplyStashGitCommand::execute(*gitModule, "stash@{0}", false).has_value());
    // The staged list is not empty, so the index was restored; a plain stash apply would bring
    // this change back to the working tree only.
    EXPECT_EQ(git(repo, {"diff", "--cached", "--name-only"}), "a.txt\n");
    EXPECT_EQ(git(repo, {"stash", "list"}).empty(), false);
    // The same change is applied a second time below, so the first result is cleared away first.
    git(repo, {"reset", "-q", "--hard"});

    // With true the stash is dropped after it has been applied; with false above it stayed in the
    // list.
    ASSERT_TRUE(ApplyStashGitCommand::execute(*gitModule, "stash@{0}", true).has_value());
    EXPECT_EQ(read_file("repo/a.txt"), "staged\n");
    EXPECT_EQ(git(repo, {"stash", "list"}), "");
}

TEST_F(StashRenameAndApplyTest, AnIndexThatCannotBeRestoredIsAppliedWithoutIt) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "1\n2\n3\n4\n5\n6\n7\n", "base");
    write_file("repo/a.txt", "1\ntwo\n3\n4\n5\n6\n7\n");
    git(repo, {"add", "a.txt"});
    git(repo, {"stash", "push", "-q"});
    // A change within the staged patch's context: the index patch no longer applies, the merge does.
    commit_file(repo, "a.txt", "1\n2\n3\n4\nfive\n6\n7\n", "five");
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();

    const auto result = ApplyStashGitCommand::execute(*gitModule, "stash@{0}", false, monitor.get());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(read_file("repo/a.txt"), "1\ntwo\n3\n4\nfive\n6\n7\n");
    // Both commands have to appear: the attempt with --index, then the one without it. The second
    // text cannot match inside the first, because "--index" stands between "apply" and the
    // selector there.
    EXPECT_NE(monitor->output().indexOf("stash apply --index refs/stash@{0}"), -1);
    EXPECT_NE(monitor->output().indexOf("stash apply refs/stash@{0}"), -1);
}

} // namespace
