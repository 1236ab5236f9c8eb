#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestSupport.h"
#include "Git/Commands/GitLfs/GetFilesMatchingPatternsGitCommand.h"
#include "Git/Commands/Log/CommitMessages.h"
#include "Git/Commands/Repository/GetCountObjectsGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Models/Reference.h"

namespace {

using SmallReadersTest = tarn::test::GitRunTest;

TEST_F(SmallReadersTest, CommitMessages) {
    const std::string repository = init_repository();
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    EXPECT_EQ(lastCommitMessage(*module), QString());
    EXPECT_EQ(recentCommitMessages(*module, nullptr), QStringList());

    for (int i = 1; i <= 11; ++i)
        commit_file(repository, "a.txt", std::to_string(i),
                    "message " + std::to_string(i) + "\n\nbody\n\n\n");
    EXPECT_EQ(lastCommitMessage(*module), QString("message 11\n\nbody"));
    const QStringList recent = recentCommitMessages(*module, nullptr);
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), QString("message 11\n\nbody"));
    EXPECT_EQ(recent.back(), QString("message 2\n\nbody"));

    // The active branch's commits are listed beside HEAD's.
    git(repository, {"checkout", "--quiet", "-b", "side", "HEAD~5"});
    commit_file(repository, "b.txt", "b", "on side");
    git(repository, {"checkout", "--quiet", "main"});
    const LocalBranch side(0, "refs/heads/side", "side", QDateTime(), false, std::nullopt);
    EXPECT_FALSE(recentCommitMessages(*module, nullptr).contains("on side"));
    EXPECT_TRUE(recentCommitMessages(*module, &side).contains("on side"));
}

TEST_F(SmallReadersTest, FilesMatchingPatterns) {
    const std::string repository = init_repository();
    commit_file(repository, "tracked.png", "a", "base");
    write_file("repo/tracked.png", "changed");
    write_file("repo/new.psd", "x");
    write_file("repo/other.txt", "x");
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    auto paths = *GetFilesMatchingPatternsGitCommand::execute(*module, {"*.psd", "*.png"});
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (QStringList{"new.psd", "tracked.png"}));
    EXPECT_EQ(*GetFilesMatchingPatternsGitCommand::execute(*module, {}), QStringList());
}

TEST_F(SmallReadersTest, RepositorySize) {
    using Size = GetCountObjectsGitCommand::RepositorySize;
    const struct {
        const char* output;
        std::optional<Size> expected;
    } cases[] = {
        {"count: 3\nsize: 12\nin-pack: 9\npacks: 1\nsize-pack: 3400\nprune-packable: 0\ngarbage: 0\n"
         "size-garbage: 0\n",
         Size{3481600, 0}},
        {"size: 12\nsize-pack: 0\nsize-garbage: 2\n", Size{12288, 2048}},
        {"size: 1\nsize: 12\nsize-pack: +0\nsize-garbage: 0\nbad line\nsize-pack: x\n", Size{12288, 0}},
        {"size: 12\nsize-pack: 3400\n", std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(GetCountObjectsGitCommand::parseRepositorySizeInfo(entry.output), entry.expected)
            << entry.output;

    const std::string repository = init_repository();
    commit_file(repository, "a.txt", std::string(5000, 'a'), "base");
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    const auto loose = GetCountObjectsGitCommand::execute(*module);
    ASSERT_TRUE(loose.has_value());
    EXPECT_GT(loose->repositorySize, 0);
    git(repository, {"gc", "--quiet"});
    const auto packed = GetCountObjectsGitCommand::execute(*module);
    ASSERT_TRUE(packed.has_value());
    EXPECT_GT(packed->repositorySize, 0);
}

} // namespace
