#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/CustomCommands/ShCustomCommandAction.h"
#include "Git/GitEnvironment.h"
#include "OperationTestSupport.h"

namespace {

using ShCustomCommandActionTest = tarn::test::OperationTest;

TEST_F(ShCustomCommandActionTest, CollectsBothStreamsAndRunsInTheWorkingTree) {
    init_repository();
    const auto gitModule = open();
    defaults().set(QStringLiteral("envPathMode"), qint64(7));
    const CustomCommandEnvironment environment(gitModule, {{"$branch", "main"}});
    const ShCustomCommandAction action{"/bin/sh", "pwd; echo on $branch; echo warn >&2; echo \"$PATH\""};
    const auto monitor = JobMonitor::create();

    const auto result = action.execute(environment, *monitor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    ASSERT_TRUE(result->has_value());
    const QString output = (*result)->stdOut;
    // The two streams are read apart, so the line of stderr may come anywhere among those of stdout.
    EXPECT_TRUE(QString(output).remove(QStringLiteral("warn\n")).startsWith(qpath("repo") + "\non main\n"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("warn\n"));
    // A stored mode of 7 counts as Linuxbrew's folders before the application's PATH.
    EXPECT_TRUE(output.contains(envPath(EnvPathMode::brewAndParent))) << output.toStdString();
    EXPECT_TRUE((*result)->stdErr.isEmpty());
    EXPECT_TRUE(monitor->output().contains("warn\n"));
    EXPECT_EQ(monitor->progressMessage().value_or(QString()), QStringLiteral("running\u2026"));
}

TEST_F(ShCustomCommandActionTest, ExpandedValuesAreTextToTheShell) {
    init_repository();
    const auto gitModule = open();
    const QString hostile = QStringLiteral("$(touch pwned)'; touch pwned2; '`touch pwned3`");
    const CustomCommandEnvironment environment(gitModule, {{"$branch", hostile}});
    const ShCustomCommandAction action{"/bin/sh", "printf '%s' $branch"};
    const auto monitor = JobMonitor::create();

    const auto result = action.execute(environment, *monitor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ((*result)->stdOut, hostile);
    for (const char* file : {"repo/pwned", "repo/pwned2", "repo/pwned3"})
        EXPECT_FALSE(std::filesystem::exists(path(file))) << file;
}

TEST_F(ShCustomCommandActionTest, FailuresKeepTheOutputOrNameTheProgram) {
    init_repository();
    const auto gitModule = open();
    const CustomCommandEnvironment environment(gitModule, {});
    const auto monitor = JobMonitor::create();

    const auto failed =
        ShCustomCommandAction{"/bin/sh", "echo out; echo err >&2; exit 3"}.execute(environment, *monitor);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind(), ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(failed.error().fullOutput().contains("out\n"));
    EXPECT_TRUE(failed.error().fullOutput().contains("err\n"));

    const auto missing =
        ShCustomCommandAction{qpath("no-such-shell"), "echo x"}.execute(environment, *monitor);
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().kind(), ResultError::Kind::gitCallbackUnknownError);
}

TEST(CustomCommandEnvironmentTest, PercentEncodingForUrls) {
    const CustomCommandEnvironment environment(nullptr, {{"$path", "a b/ü"}});
    EXPECT_EQ(environment.expandVariables("x/$path", true), QStringLiteral("x/a%20b%2F%C3%BC"));
    EXPECT_EQ(environment.expandVariables("x/$path", false), QStringLiteral("x/a b/ü"));
}

} // namespace
