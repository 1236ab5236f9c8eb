#include <filesystem>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Config/GlobalGitConfig.h"
#include "Git/Commands/Config/UnsetGitConfigGitCommand.h"
#include "Git/Commands/Revision/AbortRevertGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using GitConfigValuesTest = tarn::test::OperationTest;

TEST_F(GitConfigValuesTest, GlobalIdentityIsWrittenAsOneArgumentAndReadTrimmed) {
    const QString email = QStringLiteral("o'neil \"x\" <jo@example.com>");
    ASSERT_TRUE(writeGlobalUserEmail(email).has_value());
    EXPECT_EQ(git(root(), {"config", "--global", "user.email"}), email.toStdString() + "\n");
    EXPECT_EQ(readGlobalUserEmail().value_or(QString()), email);

    ASSERT_TRUE(writeGlobalUserName(QStringLiteral("  Jo Sample\n")).has_value());
    EXPECT_EQ(readGlobalUserName().value_or(QString()), QStringLiteral("Jo Sample"));

    // A key that was never set (a first start) is a failure for the caller, not a warning in the log.
    git(root(), {"config", "--global", "--unset", "user.name"});
    tarn::test::LogCapture log;
    const auto missing = readGlobalUserName();
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_FALSE(readGlobalGitConfigWithin(QStringLiteral("user.name"), std::chrono::seconds(5)).has_value());
    EXPECT_TRUE(log.linesContaining("Git error").empty());
}

TEST_F(GitConfigValuesTest, UnsetRemovesTheVariableFromTheChosenFile) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "base");
    git(repo, {"config", "--local", "commit.template", "local.txt"});
    git(repo, {"config", "--global", "commit.template", "global.txt"});
    const auto gitModule = open();

    ASSERT_TRUE(UnsetGitConfigGitCommand::execute(*gitModule, UnsetGitConfigGitCommand::Location::local,
                                                  QStringLiteral("commit.template"))
                    .has_value());
    EXPECT_NE(git_result(repo, {"config", "--local", "commit.template"}).exit_code, 0);
    EXPECT_EQ(git(repo, {"config", "--global", "commit.template"}), "global.txt\n");

    ASSERT_TRUE(UnsetGitConfigGitCommand::execute(*gitModule, UnsetGitConfigGitCommand::Location::global,
                                                  QStringLiteral("commit.template"))
                    .has_value());
    EXPECT_NE(git_result(repo, {"config", "commit.template"}).exit_code, 0);

    const auto again = UnsetGitConfigGitCommand::execute(*gitModule, UnsetGitConfigGitCommand::Location::none,
                                                         QStringLiteral("commit.template"));
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().kind(), ResultError::Kind::gitUnknownError);
}

TEST_F(GitConfigValuesTest, AbortRevertRestoresTheStateBeforeTheRevert) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "one\n", "base");
    const std::string change = commit_file(repo, "a.txt", "two\n", "change");
    const std::string head = commit_file(repo, "a.txt", "three\n", "again");
    const auto gitModule = open();

    const auto idle = AbortRevertGitCommand::execute(*gitModule);
    ASSERT_FALSE(idle.has_value());
    EXPECT_EQ(idle.error().kind(), ResultError::Kind::gitUnknownError);

    EXPECT_NE(git_result(repo, {"revert", "--no-edit", change}).exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(path("repo/.git/REVERT_HEAD")));
    ASSERT_TRUE(AbortRevertGitCommand::execute(*gitModule).has_value());
    EXPECT_FALSE(std::filesystem::exists(path("repo/.git/REVERT_HEAD")));
    EXPECT_EQ(trimmed(git(repo, {"rev-parse", "HEAD"})), head);
    EXPECT_EQ(read_file("repo/a.txt"), "three\n");
}

} // namespace
