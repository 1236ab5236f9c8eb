// The git-flow runs: the set-up's configuration as git reads it back, the argument lists that the start
// and finish runs hand to git-flow (recorded by a stand-in), and the same runs through the real git-flow.

#include <filesystem>
#include <fstream>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "Git/Commands/GitFlow/FinishGitFlowHotfixGitCommand.h"
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"
#include "Git/Commands/GitFlow/InitGitFlowGitCommand.h"
#include "OperationTestSupport.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "ToolEnvironment.h"

namespace {

namespace fs = std::filesystem;

class GitFlowGitCommandsTest : public tarn::test::IndexOperationTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the commit below goes into the repository it
        // prepares. The commit gives the new branches something to point at.
        IndexOperationTest::SetUp();
        commit_file(repository(), "a.txt", "a\n", "First");
    }

    // These values differ from git-flow's own defaults, such as "develop" and "feature/", so
    // finding them in the configuration shows that they were written from here and not filled in
    // by git-flow.
    static GitFlowSettings entered() {
        return {QStringLiteral("production"), QStringLiteral("dev"),  QStringLiteral("feat/"),
                QStringLiteral("rel/"),       QStringLiteral("hot/"), QStringLiteral("v")};
    }

    // The lines that one recorded git-flow run wrote: its arguments, then the tag message file's content
    // when one was passed after "-f".
    std::vector<std::string> recorded() {
        std::vector<std::string> lines;
        std::ifstream in(path("flow.record"));
        // An argument or message that contains a newline takes up several entries.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Removing the record keeps one run's lines from being taken for those of the next.
        fs::remove(path("flow.record"));
        return lines;
    }
};

TEST_F(GitFlowGitCommandsTest, InitWritesTheEnteredValuesAndBothBranches) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    JobMonitor monitor;
    const GitResult<> done = InitGitFlowGitCommand::execute(*gitModule, entered(), monitor);
    ASSERT_TRUE(done) << done.error().description().toStdString();
    // The path is brought to normal form because it is compared as plain text with the one
    // git-flow stored.
    const std::string hooks = fs::path(path(inRepository(".git/hooks"))).lexically_normal().string();
    // Git prints the keys in the order they stand in the config file, so this fixes the order of
    // writing as well as the values. The six entered settings come first, then the bugfix and
    // support prefixes and the hooks path, which were not entered.
    EXPECT_EQ(git(repository(), {"config", "--get-regexp", "^gitflow\\."}),
              "gitflow.branch.develop dev\n"
              "gitflow.branch.master production\n"
              "gitflow.prefix.feature feat/\n"
              "gitflow.prefix.release rel/\n"
              "gitflow.prefix.hotfix hot/\n"
              "gitflow.prefix.versiontag v\n"
              "gitflow.prefix.bugfix bugfix/\n"
              "gitflow.prefix.support support/\n"
              "gitflow.path.hooks " +
                  hooks + "\n");
    // Both named branches are created beside the existing main, which is neither renamed nor
    // removed.
    EXPECT_EQ(git(repository(), {"branch", "--format=%(refname:short)"}), "dev\nmain\nproduction\n");
    EXPECT_TRUE(monitor.output().contains(QStringLiteral("git flow init -d")))
        << monitor.output().toStdString();

    // Again, with both branches there already: the keys are written and git-flow is content.
    GitFlowSettings other = entered();
    // An empty tag prefix is a valid setting and must replace the "v" from the first run.
    other.versionTag.clear();
    EXPECT_TRUE(InitGitFlowGitCommand::execute(*gitModule, other, monitor));
    // A lone newline means that the key exists with an empty value. A missing key would print
    // nothing at all.
    EXPECT_EQ(git(repository(), {"config", "gitflow.prefix.versiontag"}), "\n");
}

TEST_F(GitFlowGitCommandsTest, InitRefusesAnUntrackedFileBeforeChangingAnything) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    // The file is not added, so this shows that an untracked file alone is enough for the refusal.
    write_file(inRepository("new.txt"), "n\n");
    JobMonitor monitor;
    const GitResult<> refused = InitGitFlowGitCommand::execute(*gitModule, entered(), monitor);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(refused.error().stdErr(),
              QStringLiteral("error: Repository contains uncommited changes. Aborting"));
    // Together with the next check this shows that the refusal comes before the first write: no
    // branch was made and no key was set.
    EXPECT_EQ(git(repository(), {"branch", "--format=%(refname:short)"}), "main\n");
    // Git config exits with a non-zero code when no key matches, which is the wanted outcome here.
    EXPECT_NE(git_result(repository(), {"config", "--get-regexp", "^gitflow\\."}).exit_code, 0);
}

TEST_F(GitFlowGitCommandsTest, StartAndFinishHandGitFlowTheirArgumentLists) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    // Git runs "git flow" by looking for a program called git-flow, so a script of that name on
    // the path receives the arguments in its place.
    tarn::test::ToolEnvironment tools{fs::path(root())};
    // The single quotes keep the path one word in the shell script, even if it contains spaces.
    const std::string record = "'" + path("flow.record") + "'";
    // The first loop starts a new record with one argument per line. The second remembers the
    // previous argument and, after "-f", appends the content of the file named next. The content
    // has to be copied during the run, because the file is gone afterwards. The closing exit 0
    // keeps the last test in the loop from deciding the script's result.
    tools.onPath("git-flow", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record +
                                 "\nprev=\nfor a in \"$@\"; do [ \"$prev\" = -f ] && cat \"$a\" >> " +
                                 record + "; prev=\"$a\"; done\nexit 0\n");
    JobMonitor monitor;
    using Kind = GitFlowBranchKind;
    // The kind changes just the first word; the name comes before the base branch in each list.
    const struct {
        Kind kind;
        std::vector<std::string> expected;
    } starts[] = {{Kind::feature, {"feature", "start", "login", "dev"}},
                  {Kind::release, {"release", "start", "login", "dev"}},
                  {Kind::hotfix, {"hotfix", "start", "login", "dev"}}};
    for (const auto& start : starts) {
        ASSERT_TRUE(StartGitFlowBranchGitCommand::execute(*gitModule, start.kind, QStringLiteral("login"),
                                                          QStringLiteral("dev"), monitor));
        EXPECT_EQ(recorded(), start.expected);
    }

    // Keeping the branch is what needs a flag: deleteBranch false adds "-k" and true adds nothing.
    // The last row fixes the order "-r", "-k", "--no-ff", with the name at the end.
    const struct {
        bool rebase, deleteBranch, noFastForward;
        std::vector<std::string> expected;
    } features[] = {{false, false, false, {"feature", "finish", "-k", "login"}},
                    {true, true, true, {"feature", "finish", "-r", "--no-ff", "login"}},
                    {false, true, false, {"feature", "finish", "login"}},
                    {true, false, true, {"feature", "finish", "-r", "-k", "--no-ff", "login"}}};
    for (const auto& feature : features) {
        ASSERT_TRUE(FinishGitFlowFeatureGitCommand::execute(*gitModule, QStringLiteral("login"),
                                                            feature.rebase, feature.deleteBranch,
                                                            feature.noFastForward, monitor));
        EXPECT_EQ(recorded(), feature.expected);
    }

    // Release and hotfix: the message file's path follows "-f"; the stand-in saw the message in it, and
    // the file is gone once the run has ended.
    const auto checkMessageRun = [&](std::vector<std::string> expectedBefore,
                                     std::vector<std::string> after) {
        // The path cannot be written into an expected list, so it is checked by itself and then
        // taken out. With {"release", "finish", "-f"} before it, it stands at index 3, and the
        // remaining lines are compared with both expected parts joined.
        std::vector<std::string> lines = recorded();
        // Guards the index used next. In a lambda a failed ASSERT leaves just the lambda, so the
        // test itself goes on to the next run.
        ASSERT_GE(lines.size(), expectedBefore.size() + 1);
        const QString file = QString::fromStdString(lines[expectedBefore.size()]);
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("tarn-tagMessage-")));
        EXPECT_TRUE(isPrivateDirectory(QFileInfo(file).path()));
        EXPECT_FALSE(QFileInfo::exists(file));
        lines.erase(lines.begin() + qsizetype(expectedBefore.size()));
        expectedBefore.insert(expectedBefore.end(), after.begin(), after.end());
        EXPECT_EQ(lines, expectedBefore);
    };
    // The umlaut and the line break show that the message reaches the file as UTF-8 and in full:
    // U+00FC must come back as the bytes c3 bc, and the second line as an entry of its own.
    const QString message = QStringLiteral("Release \u00fc\nsecond line");
    ASSERT_TRUE(FinishGitFlowReleaseGitCommand::execute(*gitModule, QStringLiteral("1.0"), true, false,
                                                        message, monitor));
    // The flags true, false add nothing, while false, true in the next run add "-k" and "-b" ahead
    // of the name.
    checkMessageRun({"release", "finish", "-f"}, {"1.0", "Release \xc3\xbc", "second line"});
    ASSERT_TRUE(FinishGitFlowReleaseGitCommand::execute(*gitModule, QStringLiteral("1.0"), false, true,
                                                        message, monitor));
    checkMessageRun({"release", "finish", "-f"}, {"-k", "-b", "1.0", "Release \xc3\xbc", "second line"});
    // An empty message still goes through a file, so "-f" and its path are there but no lines
    // follow the name.
    ASSERT_TRUE(FinishGitFlowHotfixGitCommand::execute(*gitModule, QStringLiteral("1.0.1"), false, QString(),
                                                       monitor));
    checkMessageRun({"hotfix", "finish", "-f"}, {"-k", "1.0.1"});
    ASSERT_TRUE(FinishGitFlowHotfixGitCommand::execute(*gitModule, QStringLiteral("1.0.1"), true,
                                                       QStringLiteral("m"), monitor));
    checkMessageRun({"hotfix", "finish", "-f"}, {"1.0.1", "m"});

    // git-flow's refusal comes back as git's failure with its words.
    tools.onPath("git-flow", "echo 'Fatal: not a feature' >&2\nexit 1\n");
    const GitResult<> refused =
        FinishGitFlowFeatureGitCommand::execute(*gitModule, QStringLiteral("x"), false, true, false, monitor);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().stdErr().contains(QStringLiteral("Fatal: not a feature")));
}

TEST_F(GitFlowGitCommandsTest, TheRealGitFlowAcceptsTheRuns) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    JobMonitor monitor;
    // Turns success into an empty string, so that a failed comparison with "" prints the error's
    // description.
    const auto ok = [](const GitResult<>& result) {
        return result ? std::string() : result.error().description().toStdString();
    };
    ASSERT_EQ(ok(InitGitFlowGitCommand::execute(*gitModule, entered(), monitor)), "");

    ASSERT_EQ(
        ok(StartGitFlowBranchGitCommand::execute(*gitModule, GitFlowBranchKind::feature,
                                                 QStringLiteral("login"), QStringLiteral("dev"), monitor)),
        "");
    EXPECT_EQ(git(repository(), {"rev-parse", "--abbrev-ref", "HEAD"}), "feat/login\n");
    // Without a commit of its own the feature would leave nothing to merge.
    commit_file(repository(), "b.txt", "b\n", "Feature work");
    ASSERT_EQ(ok(FinishGitFlowFeatureGitCommand::execute(*gitModule, QStringLiteral("login"), true, true,
                                                         true, monitor)),
              "");
    EXPECT_EQ(git(repository(), {"rev-parse", "--abbrev-ref", "HEAD"}), "dev\n");
    // The %p format lists the parents separated by spaces, so a space in the output means that
    // there is more than one.
    EXPECT_EQ(git(repository(), {"log", "-1", "--format=%p"}).find(' ') != std::string::npos, true)
        << "--no-ff makes a merge commit";
    // Here deleteBranch was true, so the name must no longer resolve.
    EXPECT_NE(git_result(repository(), {"rev-parse", "--verify", "-q", "feat/login"}).exit_code, 0);

    ASSERT_EQ(
        ok(StartGitFlowBranchGitCommand::execute(*gitModule, GitFlowBranchKind::release,
                                                 QStringLiteral("1.0"), QStringLiteral("dev"), monitor)),
        "");
    // The branch is kept in this run, which the rev-parse check below confirms. The tag is the
    // entered prefix "v" joined to the name, giving v1.0.
    ASSERT_EQ(ok(FinishGitFlowReleaseGitCommand::execute(*gitModule, QStringLiteral("1.0"), false, true,
                                                         QStringLiteral("Release one"), monitor)),
              "");
    EXPECT_EQ(git(repository(), {"tag", "-l", "--format=%(contents:subject)", "v1.0"}), "Release one\n");
    EXPECT_EQ(git(repository(), {"rev-parse", "--verify", "-q", "rel/1.0"}).empty(), false) << "-k keeps it";

    // A hotfix starts from the production branch, not from dev like the feature and the release.
    ASSERT_EQ(ok(StartGitFlowBranchGitCommand::execute(*gitModule, GitFlowBranchKind::hotfix,
                                                       QStringLiteral("1.0.1"), QStringLiteral("production"),
                                                       monitor)),
              "");
    commit_file(repository(), "c.txt", "c\n", "Fix");
    // With deletion on, the tag v1.0.1 has to exist while hot/1.0.1 is gone.
    ASSERT_EQ(ok(FinishGitFlowHotfixGitCommand::execute(*gitModule, QStringLiteral("1.0.1"), true,
                                                        QStringLiteral("Hot fix"), monitor)),
              "");
    EXPECT_EQ(git(repository(), {"tag", "-l", "--format=%(contents:subject)", "v1.0.1"}), "Hot fix\n");
    EXPECT_NE(git_result(repository(), {"rev-parse", "--verify", "-q", "hot/1.0.1"}).exit_code, 0);
}

} // namespace
