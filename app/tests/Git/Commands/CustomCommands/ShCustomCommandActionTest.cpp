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

TEST_F(ShCustomCommandActionTest, AValueNamingAnotherVariableStaysTextToTheShell) {
    init_repository();
    const auto gitModule = open();
    // Replaced one variable after another, the quoted branch name would be opened up again by the path's
    // value and the shell would run its second half.
    const CustomCommandEnvironment environment(gitModule,
                                               {{"$branch", "$path"}, {"$path", "x; touch pwned; echo "}});
    const ShCustomCommandAction action{"/bin/sh", "printf '%s|' $branch $path"};
    const auto monitor = JobMonitor::create();

    const auto result = action.execute(environment, *monitor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ((*result)->stdOut, QStringLiteral("$path|x; touch pwned; echo |"));
    EXPECT_FALSE(std::filesystem::exists(path("repo/pwned")));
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

TEST(CustomCommandEnvironmentTest, ExpandsInOnePassOverTheOriginalText) {
    struct Case {
        QList<CustomCommandEnvironment::Variable> variables;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        // An inserted value is never read again, whichever variable comes later.
        {{{"$a", "$b"}, {"$b", "B"}}, "$a $b", "$b B"},
        {{{"$b", "B"}, {"$a", "$b"}}, "$a $b", "$b B"},
        {{{"$a", "$a$a"}}, "$a", "$a$a"},
        // Where several names start at one place, the earlier variable takes it.
        {{{"$sha", "abc"}, {"$sh", "/bin/sh"}}, "$sha $sh $shortname", "abc /bin/sh /bin/shortname"},
        {{{"$sh", "/bin/sh"}, {"$sha", "abc"}}, "$sha", "/bin/sha"},
        {{{"${sha}", "full"}, {"$sha", "abbr"}}, "${sha}$sha", "fullabbr"},
        // Names next to each other and at both ends, an empty name, text without any name.
        {{{"$x", "1"}, {"", "never"}}, "$x$x-$x", "11-1"},
        {{{"$x", "1"}}, "no variables here", "no variables here"},
        {{}, "$x", "$x"},
    };
    for (const Case& test : cases) {
        const CustomCommandEnvironment environment(nullptr, test.variables);
        EXPECT_EQ(environment.expandVariables(test.text, false).toStdString(), test.expected.toStdString());
    }
    // Quoted for the shell, a value with quotes and another variable's name stays one word.
    const CustomCommandEnvironment quoting(nullptr, {{"$a", "'$b'"}, {"$b", "x"}});
    EXPECT_EQ(quoting.expandVariablesForShell("$a $b"), QStringLiteral("''\\''$b'\\''' 'x'"));
    const CustomCommandEnvironment encoding(nullptr, {{"$a", "$b"}, {"$b", "x"}});
    EXPECT_EQ(encoding.expandVariables("$a", true), QStringLiteral("%24b"));
}

} // namespace
