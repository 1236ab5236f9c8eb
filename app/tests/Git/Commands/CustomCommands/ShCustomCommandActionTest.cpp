#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/CustomCommands/ShCustomCommandAction.h"
#include "Git/GitEnvironment.h"
#include "OperationTestSupport.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

using ShCustomCommandActionTest = tarn::test::OperationTest;

TEST_F(ShCustomCommandActionTest, CollectsBothStreamsAndRunsInTheWorkingTree) {
    init_repository();
    const auto gitModule = open();
    byKey(defaults()).set(QStringLiteral("envPathMode"), qint64(7));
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
    // For the shell, each value is a variable of the script's environment, referred to as its place needs.
    const CustomCommandEnvironment quoting(nullptr, {{"$a", "'$b'"}, {"$b", "x"}});
    const CustomCommandEnvironment::ShellScript shell = quoting.shellScript("$a \"$b-$a\" '$b' # $a's");
    EXPECT_EQ(
        shell.script,
        QStringLiteral("\"${TARN_COMMAND_VALUE_1}\" \"${TARN_COMMAND_VALUE_2}-${TARN_COMMAND_VALUE_1}\" "
                       "''\"${TARN_COMMAND_VALUE_2}\"'' # $a's"));
    const QList<std::pair<QString, QString>> values{{"TARN_COMMAND_VALUE_1", "'$b'"},
                                                    {"TARN_COMMAND_VALUE_2", "x"}};
    EXPECT_EQ(shell.environment, values);
    EXPECT_FALSE(shell.optionLikeValue.has_value());
    // A here-document whose delimiter is quoted takes the text itself, which a line break could end.
    const CustomCommandEnvironment lines(nullptr, {{"$a", "x\nEOF\ntouch y"}});
    EXPECT_FALSE(lines.shellScript("cat <<EOF\n$a\nEOF").lineBreakValue.has_value());
    EXPECT_EQ(lines.shellScript("cat <<'EOF'\n$a\nEOF").lineBreakValue, QStringLiteral("x\nEOF\ntouch y"));
    const CustomCommandEnvironment encoding(nullptr, {{"$a", "$b"}, {"$b", "x"}});
    EXPECT_EQ(encoding.expandVariables("$a", true), QStringLiteral("%24b"));
}

// A value's shell word, for the text inside single quotes that a nested shell reads.
TEST(CustomCommandEnvironmentTest, AShellWordIsTheValueOrTheValueQuoted) {
    const std::pair<QString, QString> cases[] = {
        {"main", "main"},           {"feature/a-b_c.d@1:2,3%4+5=6", "feature/a-b_c.d@1:2,3%4+5=6"},
        {"caf\u00e9", "caf\u00e9"}, {"", "''"},
        {"a b", "'a b'"},           {"$(touch x)", "'$(touch x)'"},
        {"it's", "'it'\\''s'"},     {"~", "'~'"},
    };
    for (const auto& [value, word] : cases)
        EXPECT_EQ(CustomCommandEnvironment::shellWord(value).toStdString(), word.toStdString());
}

// Where a value that begins with "-" would begin a word of a command before the command's options end.
TEST(CustomCommandEnvironmentTest, AValueThatWouldBeReadAsAnOptionIsFound) {
    const CustomCommandEnvironment environment(nullptr, {{"$ref", "--output=x"}, {"$sha", "abc"}});
    const std::pair<QString, bool> cases[] = {
        {"git show $ref", true},
        {"git show \"$ref\"", true},
        {"git show '$ref'", true},
        {"bash -c 'git show $ref'", true},
        {"bash -c 'git show -- x; git show $ref'", true},
        {"git show --end-of-options x; git show $ref", true},
        {"git show --end-of-options x\ngit show $ref", true},
        {"x=$(git show $ref)", true},
        {"git show -- $ref", false},
        {"git show --end-of-options $ref", false},
        {"git show \"--end-of-options\" $ref", false},
        {"bash -c 'git show --end-of-options $ref'", false},
        {"git show refs/heads/$ref", false},
        {"git log --format=$ref", false},
        {"echo \"On $ref\"", false},
        {"# git show $ref", false},
        {"git show $sha", false},
        {"git show --end-of-optionsx $ref", true},
    };
    for (const auto& [script, found] : cases) {
        const std::optional<QString> value = environment.shellScript(script).optionLikeValue;
        EXPECT_EQ(value.has_value(), found) << script.toStdString();
        if (value)
            EXPECT_EQ(*value, QStringLiteral("--output=x"));
    }
}

} // namespace

namespace {

class CustomCommandProcessTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        init_repository();
        gitModule = open();
    }
    CustomCommandEnvironment fileEnvironment(const QString& file) const {
        return CustomCommandEnvironment(gitModule,
                                        {CustomCommandEnvironment::RepositoryFileParameter{file, {}}},
                                        QStringLiteral("/usr/bin/git"));
    }
    std::shared_ptr<const GitModule> gitModule;
};

TEST_F(CustomCommandProcessTest, ArgumentsAreSplitAtSpacesBeforeTheyAreExpanded) {
    struct Case {
        QString parameters;
        QStringList arguments;
    };
    const Case cases[] = {
        {"a  b", {"a", "b"}},
        {"", {}},
        {"${file} -x", {"src/a b.c", "-x"}},
        {"a\tb", {"a\tb"}},
        {"${sha} ${file}", {"${sha}", "src/a b.c"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ((ProcessCustomCommandAction{"p", test.parameters}.arguments(fileEnvironment("src/a b.c"))),
                  test.arguments)
            << test.parameters.toStdString();

    const auto monitor = JobMonitor::create();
    const auto result = ProcessCustomCommandAction{"/usr/bin/printf", "[%s] a  ${file}"}.execute(
        fileEnvironment("src/a b.c"), *monitor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ((*result)->stdOut, QStringLiteral("[a][src/a b.c]"));
}

// Names that a shell would read as commands reach a script and a process as text: a file named
// "$(touch pwned)" and a branch "a;touch${IFS}x", both made by git.
TEST_F(CustomCommandProcessTest, HostileNamesRunNothing) {
    commit_file("repo", "$(touch pwned)", "x\n", "hostile file");
    git("repo", {"branch", "a;touch${IFS}x"});
    const QString branchSha = QString::fromStdString(git("repo", {"rev-parse", "HEAD"})).trimmed();
    const auto branch = Reference::make("refs/heads/a;touch${IFS}x", OidHandle{}, QDateTime());
    const std::vector<CustomCommandEnvironment::Parameter> targets = {
        CustomCommandEnvironment::RepositoryFileParameter{"$(touch pwned)", std::nullopt},
        CustomCommandEnvironment::ReferenceParameter{branch, Sha::parsing(branchSha)}};
    for (const auto& target : targets) {
        const CustomCommandEnvironment environment(gitModule, {target}, "/usr/bin/git");
        const auto monitor = JobMonitor::create();
        const auto sh = ShCustomCommandAction{"/bin/bash", "printf '%s|' ${file} ${ref}; ls ${file}"}.execute(
            environment, *monitor);
        ASSERT_TRUE(sh.has_value() || sh.error().kind() == ResultError::Kind::gitCallbackUnknownError);
        const auto process = ProcessCustomCommandAction{"/usr/bin/printf", "%s| ${file} ${ref}"}.execute(
            environment, *monitor);
        ASSERT_TRUE(process.has_value()) << process.error().description().toStdString();
        EXPECT_TRUE((*process)->stdOut.contains(
            std::holds_alternative<CustomCommandEnvironment::ReferenceParameter>(target)
                ? "a;touch${IFS}x|"
                : "$(touch pwned)|"));
    }
    EXPECT_FALSE(std::filesystem::exists(path("repo/pwned")));
    EXPECT_FALSE(std::filesystem::exists(path("repo/x")));
}

// A branch that a fetch can bring, named to run a command, in every place a script may put a variable:
// inside double quotes, bare, inside single quotes, within a word, after a comment with an apostrophe, in
// a function and after a backslash. The shell prints the name each time and runs nothing.
TEST_F(CustomCommandProcessTest, AValueIsTextWhereverTheScriptQuotesIt) {
    commit_file("repo", "a.txt", "a\n", "first");
    const QString name = QStringLiteral("$(touch${IFS}x)");
    git("repo", {"branch", name.toStdString()});
    const QString head = QString::fromStdString(git("repo", {"rev-parse", "HEAD"})).trimmed();
    const auto branch = Reference::make("refs/heads/" + name, OidHandle{}, QDateTime());
    const CustomCommandEnvironment environment(
        gitModule, {CustomCommandEnvironment::ReferenceParameter{branch, Sha::parsing(head)}},
        "/usr/bin/git");
    // Inside single quotes the value is the program's text; only a nested shell that reads that text gets
    // it as one quoted word.
    const std::pair<QString, QString> scripts[] = {
        {"printf '%s' \"${ref}\"", name},
        {"printf '%s' ${ref}", name},
        {"printf '%s' '${ref}'", name},
        {"echo '${ref}'", name + "\n"},
        {"echo \"$(echo '${ref}')\"", name + "\n"},
        {"echo \"`echo '${ref}'`\"", name + "\n"},
        {"printf '%s|' \"$(printf '%s' \"${ref}\")\" '${ref}'", name + "|" + name + "|"},
        {"cat <<EOF\n${ref}\nEOF", name + "\n"},
        {"cat <<-'EOF'\n\t'${ref}'\n\tEOF\necho after", "'" + name + "'\nafter\n"},
        {"cat <<\"EOF\"; echo '${ref}'\n<${ref}>\nEOF", "<" + name + ">\n" + name + "\n"},
        {"bash <<EOF\nprintf '%s' ${ref}\nEOF", name},
        {"sh <<'EOF'\nprintf '%s' ${ref}\nEOF", name},
        {"printf '%s' \"<${ref}>\" | tr -d '<>'", name},
        {"# it's ${ref}\nprintf '%s' ${ref}", name},
        {"f() { printf '%s' \"${ref}\"; }; f", name},
        {"printf '%s' \\${ref}", name},
        {"bash -c 'printf %s ${ref}'", name},
        {"sh -c 'printf \"%s\" ${ref}; printf \"|%s\" x${ref}'", name + "|x" + name},
    };
    for (const auto& [script, printed] : scripts) {
        const auto monitor = JobMonitor::create();
        const auto result = ShCustomCommandAction{"/bin/bash", script}.execute(environment, *monitor);
        ASSERT_TRUE(result.has_value())
            << script.toStdString() << ": " << result.error().description().toStdString();
        EXPECT_EQ((*result)->stdOut, printed) << script.toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(path("repo/x")));
}

// A tag named as an option, given to git by a process command: refused unless the command ends the
// options before it, as the shipped templates do.
TEST_F(CustomCommandProcessTest, AValueThatWouldBeAnOptionIsRefusedBeforeTheOptionsEnd) {
    commit_file("repo", "a.txt", "a\n", "first");
    git("repo", {"update-ref", "refs/tags/--output=FILE", "HEAD"});
    const QString head = QString::fromStdString(git("repo", {"rev-parse", "HEAD"})).trimmed();
    const auto tag = Reference::make("refs/tags/--output=FILE", OidHandle{}, QDateTime());
    const CustomCommandEnvironment environment(
        gitModule, {CustomCommandEnvironment::ReferenceParameter{tag, Sha::parsing(head)}}, "/usr/bin/git");
    const auto monitor = JobMonitor::create();
    const auto refused = ProcessCustomCommandAction{"${git}", "show ${ref}"}.execute(environment, *monitor);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().description().contains("--output=FILE"))
        << refused.error().description().toStdString();
    const auto ended =
        ProcessCustomCommandAction{"${git}", "show --end-of-options ${ref}"}.execute(environment, *monitor);
    EXPECT_TRUE(ended.has_value()) << ended.error().description().toStdString();
    // A script is refused the same way, also where a nested shell would split the value off; after the
    // end of the options git takes the value as a revision.
    for (const QString& script : {"git show ${ref}", "git show \"${ref}\"", "bash -c 'git show ${ref}'",
                                  "git show -- a.txt; git show ${ref}"}) {
        const auto result = ShCustomCommandAction{"/bin/bash", script}.execute(environment, *monitor);
        ASSERT_FALSE(result.has_value()) << script.toStdString();
        EXPECT_TRUE(result.error().description().contains("\u201C--output=FILE\u201D begins with"))
            << result.error().description().toStdString();
    }
    for (const QString& script :
         {"git show --end-of-options ${ref}", "bash -c 'git show --end-of-options ${ref}'"}) {
        const auto result = ShCustomCommandAction{"/bin/bash", script}.execute(environment, *monitor);
        ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
        EXPECT_TRUE((*result)->stdOut.contains("first")) << (*result)->stdOut.toStdString();
    }
    // A file named as an option, given to git diff.
    commit_file("repo", "--output=FILE", "one\n", "option-like file");
    write_file("repo/--output=FILE", "two\n");
    const CustomCommandEnvironment file(
        gitModule, {CustomCommandEnvironment::RepositoryFileParameter{"--output=FILE", std::nullopt}},
        "/usr/bin/git");
    const auto diff = ShCustomCommandAction{"/bin/bash", "git diff ${file}"}.execute(file, *monitor);
    ASSERT_FALSE(diff.has_value());
    EXPECT_TRUE(diff.error().description().contains("--output=FILE"));
    const auto pathDiff = ShCustomCommandAction{"/bin/bash", "git diff -- ${file}"}.execute(file, *monitor);
    ASSERT_TRUE(pathDiff.has_value()) << pathDiff.error().description().toStdString();
    EXPECT_TRUE((*pathDiff)->stdOut.contains("+two"));
    EXPECT_FALSE(std::filesystem::exists(path("repo/FILE")));
}

// The dialog's values are the user's own: a check box's "--force" or a typed "-v" reaches the program as an
// option, and an unticked box's empty value is no argument at all, in a script as in a process command. A
// value from the repository in the same place is still refused.
TEST_F(CustomCommandProcessTest, TheDialogsValuesMayBeOptionsAndAnEmptyOneIsNoArgument) {
    using E = CustomCommandEnvironment;
    const auto withValues = [&](std::optional<QString> box, QString text) {
        return E(gitModule, {E::RepositoryFileParameter{"a.txt", std::nullopt}}, "/usr/bin/git")
            .adding({E::OptionalTextParameter{std::move(box)}, E::TextParameter{std::move(text)}});
    };
    struct Case {
        const char* name;
        std::optional<QString> box;
        QString text;
        QString printed;
    };
    const Case cases[] = {
        {"ticked", QStringLiteral("--force"), QStringLiteral("-v"), "[--force][-v][a.txt]"},
        {"unticked", QString(), QStringLiteral("-v"), "[-v][a.txt]"},
        {"nothing typed", QStringLiteral("--force"), QString(), "[--force][a.txt]"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const E environment = withValues(test.box, test.text);
        const auto monitor = JobMonitor::create();
        const auto script =
            ShCustomCommandAction{"/bin/bash", "printf '[%s]' $1{value} $2{text} ${file}"}.execute(
                environment, *monitor);
        ASSERT_TRUE(script.has_value()) << script.error().description().toStdString();
        EXPECT_EQ((*script)->stdOut, test.printed);
        const auto process =
            ProcessCustomCommandAction{"/usr/bin/printf", "[%s] $1{value} $2{text} ${file}"}.execute(
                environment, *monitor);
        ASSERT_TRUE(process.has_value()) << process.error().description().toStdString();
        EXPECT_EQ((*process)->stdOut, test.printed);
    }
    const E fromTheRepository(gitModule, {E::RepositoryFileParameter{"-v", std::nullopt}}, "/usr/bin/git");
    const auto monitor = JobMonitor::create();
    EXPECT_FALSE(
        (ShCustomCommandAction{"/bin/bash", "printf '[%s]' ${file}"}.execute(fromTheRepository, *monitor)));
    EXPECT_FALSE(
        (ProcessCustomCommandAction{"/usr/bin/printf", "[%s] ${file}"}.execute(fromTheRepository, *monitor)));
}

TEST_F(CustomCommandProcessTest, OutputIsCollectedUpToItsBound) {
    const auto monitor = JobMonitor::create();
    const auto result =
        ShCustomCommandAction{"/bin/sh", "head -c 3000000 /dev/zero | tr '\\0' a; echo; echo end"}.execute(
            fileEnvironment("f"), *monitor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const QString output = (*result)->stdOut;
    EXPECT_EQ(output.size(), CustomCommandRun::outputLimit + CustomCommandRun::cutNotice().size());
    EXPECT_TRUE(output.endsWith(CustomCommandRun::cutNotice()));
    EXPECT_FALSE(output.contains("end"));
    // The job's output holds the command line the run starts with, then the same bounded text.
    EXPECT_LE(monitor->output().size(),
              CustomCommandRun::outputLimit + CustomCommandRun::cutNotice().size() + 1 + 256);
    EXPECT_LT(monitor->output().size(), 2 * CustomCommandRun::outputLimit);
}

} // namespace
