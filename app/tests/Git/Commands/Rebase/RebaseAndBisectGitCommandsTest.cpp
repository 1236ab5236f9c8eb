#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Bisect/BisectGitCommand.h"
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"
#include "Git/Commands/Rebase/RebaseEditorConfig.h"
#include "Git/Commands/Rebase/RebaseInteractiveGitCommand.h"
#include "OperationTestSupport.h"

namespace {

namespace fs = std::filesystem;
using RebaseAndBisectGitCommandsTest = tarn::test::OperationTest;

class RebaseEditorTest : public tarn::test::OperationTest {
protected:
    // A stand-in for the rebase helper in a folder whose name the shell would otherwise expand: it appends
    // every file git hands it to a log, and empties the instruction list when asked to.
    QString standIn() {
        const std::string folder = path("install dir $(touch pwned) `x`");
        fs::create_directories(folder);
        const std::string script = folder + "/tarn_ri";
        write_file(script, "#!/bin/sh\n"
                           "printf '== %s\\n' \"$(basename \"$1\")\" >> \"" +
                               path("editor.log") +
                               "\"\n"
                               "cat \"$1\" >> \"" +
                               path("editor.log") +
                               "\"\n"
                               "if [ -f \"" +
                               path("empty-todo") + "\" ]; then : > \"$1\"; fi\n");
        fs::permissions(script, fs::perms::owner_all);
        return QString::fromStdString(script);
    }
};

TEST(RebaseEditorConfigTest, QuotesThePathForTheShellInDoubleQuotes) {
    EXPECT_EQ(rebaseEditorArguments(QStringLiteral("/opt/my apps/tarn_ri")),
              QStringList({"-c", "sequence.editor=\"/opt/my apps/tarn_ri\"", "-c",
                           "core.editor=\"/opt/my apps/tarn_ri\""}));
    EXPECT_EQ(quotedEditorPath(QStringLiteral("/a\"b$c`d\\e")), QStringLiteral("\"/a\\\"b\\$c\\`d\\\\e\""));
}

TEST(RebaseInteractiveArgumentsTest, SigningAndDestinationTakeTheirPlaces) {
    const QStringList plain =
        RebaseInteractiveGitCommand::arguments(nullptr, std::nullopt, "#!_", "/x/ri", "/g");
    EXPECT_EQ(plain, QStringList({"-c", "core.commentChar=^", "-c", "rebase.instructionFormat=#!_%H", "-c",
                                  "rebase.abbreviateCommands=true", "-c", "commit.cleanup=whitespace", "-c",
                                  "sequence.editor=\"/x/ri\"", "-c", "core.editor=\"/x/ri\"", "rebase", "-i",
                                  "--autosquash", "--update-refs", "--root"}));
    const SymbolicReference destination("refs/heads/main", "main");
    const QStringList signed_ =
        RebaseInteractiveGitCommand::arguments(&destination, QStringLiteral("KEY1"), "#!_", "/x/ri", "/g.sh");
    EXPECT_EQ(signed_.mid(0, 2), QStringList({"-c", "gpg.program=/g.sh"}));
    EXPECT_EQ(signed_.mid(signed_.size() - 2), QStringList({"refs/heads/main", "--gpg-sign=KEY1"}));
}

TEST_F(RebaseEditorTest, InteractiveRebaseHandsTheInstructionListToTheEditor) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "first");
    const std::string second = commit_file(repo, "b.txt", "b\n", "second");
    const std::string third = commit_file(repo, "c.txt", "c\n", "third");
    const auto gitModule = open();
    const QString editor = standIn();

    const auto result =
        RebaseInteractiveGitCommand::execute(*gitModule, nullptr, std::nullopt, "#!_", editor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const std::string log = read_file("editor.log");
    EXPECT_NE(log.find("== git-rebase-todo"), std::string::npos) << log;
    EXPECT_NE(log.find("p " + second.substr(0, 7) + " #!_" + second + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("p " + third.substr(0, 7) + " #!_" + third + "\n"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(path("pwned")));
    EXPECT_FALSE(fs::exists(path("repo/.git/rebase-merge")));

    // An emptied list makes git answer "nothing to do", which is no failure.
    write_file("empty-todo", "");
    const auto nothing =
        RebaseInteractiveGitCommand::execute(*gitModule, nullptr, std::nullopt, "#!_", editor);
    EXPECT_TRUE(nothing.has_value()) << nothing.error().description().toStdString();
}

// A resolution that kept HEAD's side leaves nothing to commit: git's continue would drop the commit
// without a word, so the continue does not run git and says so; the rebase stays where it stopped until
// the skip, which leaves the commit out.
TEST_F(RebaseEditorTest, ContinuingWithNothingStagedKeepsTheCommitUntilItIsSkipped) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "base\n", "base");
    git(repo, {"checkout", "-q", "-b", "topic"});
    commit_file(repo, "a.txt", "topic\n", "topic change");
    commit_file(repo, "b.txt", "b\n", "topic next");
    git(repo, {"checkout", "-q", "main"});
    const std::string mainHead = commit_file(repo, "a.txt", "main\n", "main change");
    git(repo, {"checkout", "-q", "topic"});
    EXPECT_NE(git_result(repo, {"rebase", "main"}).exit_code, 0);
    // Resolved by taking HEAD's side: nothing differs from HEAD any more.
    git(repo, {"checkout", "--ours", "a.txt"});
    git(repo, {"add", "a.txt"});
    const auto gitModule = open();
    EXPECT_TRUE(ContinueRebaseGitCommand::stoppedAtCommit(*gitModule));

    const auto result = ContinueRebaseGitCommand::execute(*gitModule, standIn());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(*result, ContinueRebaseGitCommand::Outcome::nothingToCommit);
    EXPECT_TRUE(fs::exists(path("repo/.git/rebase-merge")));
    EXPECT_EQ(trimmed(git(repo, {"rev-parse", "HEAD"})), mainHead);
    EXPECT_EQ(trimmed(git(repo, {"log", "-1", "--format=%s", "topic~1"})), "topic change");

    ASSERT_TRUE(ContinueRebaseGitCommand::skip(*gitModule, standIn()).has_value());
    EXPECT_FALSE(fs::exists(path("repo/.git/rebase-merge")));
    // The skipped pick left no commit behind: topic is main plus the second pick.
    EXPECT_EQ(trimmed(git(repo, {"rev-list", "--count", mainHead + "..topic"})), "1");
    EXPECT_EQ(trimmed(git(repo, {"log", "-1", "--format=%s", "topic"})), "topic next");
}

// A stop for amending has no commit left to make: its continue runs with nothing staged and moves on.
TEST_F(RebaseEditorTest, ContinuingAnEditStopWithNothingStagedGoesOn) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "a\n", "first");
    commit_file(repo, "b.txt", "b\n", "second");
    commit_file(repo, "c.txt", "c\n", "third");
    const tarn::test::ProcessOutput edit = tarn::test::run_process(
        {"git", "-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-i", "HEAD~2"}, repo,
        git_environment());
    ASSERT_EQ(edit.exit_code, 0) << edit.err;
    const auto gitModule = open();
    EXPECT_FALSE(ContinueRebaseGitCommand::stoppedAtCommit(*gitModule));
    const auto result = ContinueRebaseGitCommand::execute(*gitModule, standIn());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(*result, ContinueRebaseGitCommand::Outcome::continued);
    EXPECT_FALSE(fs::exists(path("repo/.git/rebase-merge")));
    EXPECT_EQ(git(repo, {"log", "--format=%s"}), "third\nsecond\nfirst\n");
}

TEST_F(RebaseEditorTest, ContinuingCommitsAResolutionThatChangedSomething) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "base\n", "base");
    git(repo, {"checkout", "-q", "-b", "topic"});
    commit_file(repo, "a.txt", "topic\n", "topic change");
    git(repo, {"checkout", "-q", "main"});
    const std::string mainHead = commit_file(repo, "a.txt", "main\n", "main change");
    git(repo, {"checkout", "-q", "topic"});
    EXPECT_NE(git_result(repo, {"rebase", "main"}).exit_code, 0);
    write_file("repo/a.txt", "merged\n");
    git(repo, {"add", "a.txt"});
    const auto gitModule = open();

    const auto result = ContinueRebaseGitCommand::execute(*gitModule, standIn());
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(*result, ContinueRebaseGitCommand::Outcome::continued);
    EXPECT_NE(read_file("editor.log").find("topic change"), std::string::npos);
    EXPECT_EQ(trimmed(git(repo, {"rev-list", "--count", mainHead + "..topic"})), "1");
    EXPECT_EQ(read_file("repo/a.txt"), "merged\n");
}

TEST_F(RebaseAndBisectGitCommandsTest, BisectReportsTheFirstBadCommitThroughTheFailure) {
    const std::string repo = init_repository();
    const std::string good = commit_file(repo, "a.txt", "1\n", "good one");
    const std::string bad = commit_file(repo, "a.txt", "2\n", "the culprit");
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();
    using Command = BisectGitCommand::BisectCommand;

    ASSERT_TRUE(BisectGitCommand::execute(*gitModule, Command::start, monitor.get()).has_value());
    ASSERT_TRUE(BisectGitCommand::execute(*gitModule, Command::bad, monitor.get()).has_value());
    git(repo, {"checkout", "-q", good});
    const auto found = BisectGitCommand::execute(*gitModule, Command::good, monitor.get());
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error().kind(), ResultError::Kind::generic);
    EXPECT_TRUE(found.error().message().contains(QString::fromStdString(bad + " is the first bad commit")));
    EXPECT_TRUE(found.error().message().contains("the culprit"));
    EXPECT_NE(monitor->output().indexOf("bisect good"), -1);
    ASSERT_TRUE(BisectGitCommand::execute(*gitModule, Command::reset, nullptr).has_value());
    EXPECT_FALSE(fs::exists(path("repo/.git/BISECT_LOG")));
}

} // namespace
