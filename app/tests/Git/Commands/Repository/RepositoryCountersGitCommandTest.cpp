#include <filesystem>

#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class RepositoryCountersGitCommandTest : public tarn::test::IndexOperationTest {};

TEST_F(RepositoryCountersGitCommandTest, CommitsAndChangedTrackedFiles) {
    EXPECT_EQ(RepositoryCountersGitCommand::commitCount(*module()), 0);
    EXPECT_EQ(RepositoryCountersGitCommand::changedTrackedFileCount(*module()), 0);

    commit_file(repository(), "a.txt", "one\n", "first");
    commit_file(repository(), "b.txt", "two\n", "second");
    write_file(inRepository("untracked.txt"), "new\n");
    EXPECT_EQ(RepositoryCountersGitCommand::commitCount(*module()), 2);
    EXPECT_EQ(RepositoryCountersGitCommand::changedTrackedFileCount(*module()), 0);

    write_file(inRepository("a.txt"), "changed\n");
    git(repository(), {"mv", "b.txt", "c.txt"});
    // The change and the rename with its old path.
    EXPECT_EQ(RepositoryCountersGitCommand::changedTrackedFileCount(*module()), 3);
}

TEST(RepositoryCountersParseTest, OnlyOneIntegerIsACount) {
    EXPECT_EQ(RepositoryCountersGitCommand::parseCount("12\n"), 12);
    EXPECT_EQ(RepositoryCountersGitCommand::parseCount("+7"), 7);
    EXPECT_EQ(RepositoryCountersGitCommand::parseCount(""), std::nullopt);
    EXPECT_EQ(RepositoryCountersGitCommand::parseCount("12 commits"), std::nullopt);
    EXPECT_EQ(RepositoryCountersGitCommand::parseCount("99999999999999999999"), std::nullopt);
}

TEST_F(RepositoryCountersGitCommandTest, AFolderWithoutRepositoryFails) {
    const auto gitModule = module();
    std::filesystem::remove_all(repository() + "/.git");
    const GitResult<int64_t> count = RepositoryCountersGitCommand::commitCount(*gitModule);
    EXPECT_FALSE(count.has_value());
    EXPECT_EQ(RepositoryCountersGitCommand::changedTrackedFileCount(*gitModule), std::nullopt);
}

} // namespace
