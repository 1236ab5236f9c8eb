/*
 * Commits, amends and signs off in a real repository, and checks both what git recorded and what
 * the job monitor reports. Two tests look at the pure parts, the argument list and the summary
 * taken from git's output; the others go through the whole command, including a failing hook and a
 * canceled job. The message reaches git through a temporary file, so the directory for such files
 * is compared before and after. The last test covers the end of an interrupted patch series.
 */
#include <filesystem>

#include <QDir>

#include "Git/Commands/Repository/CommitGitCommand.h"
#include "Git/Commands/Repository/ContinueAmGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "OperationTestSupport.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace {

using tarn::test::qs;

class CommitGitCommandTest : public tarn::test::IndexOperationTest {
protected:
    // Passes no signing key and leaves one flag false, so the tests vary only the sign-off, amend
    // and no-verify choices.
    GitResult<> commit(const QString& message, bool signOff, bool amend, bool noVerify, JobMonitor& monitor) {
        return CommitGitCommand::execute(module(), message, std::nullopt, signOff, amend, false, noVerify,
                                         monitor);
    }

    // std::stoi stops at the newline that ends git's output, so no trimming is needed.
    int commitCount() { return std::stoi(git(repository(), {"rev-list", "--count", "HEAD"})); }

    // Hidden files are listed too, so a leftover whose name starts with a dot would also show up
    // in the comparison.
    static QStringList temporaryFiles() {
        return QDir(*privateTemporaryDirectory()).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(CommitGitCommandTest, ArgumentsComeInGitsOrder) {
    const QString script = bundledGpgScriptPath();
    EXPECT_EQ(CommitGitCommand::arguments(QStringLiteral("KEY"), true, true, true),
              (QStringList{"-c", "gpg.program=" + script, "commit", "--gpg-sign=KEY", "--signoff", "--amend",
                           "--no-verify"}));
    // An empty key and no key are different: an empty string still signs, with "--gpg-sign="
    // leaving the choice of key to git, while std::nullopt leaves out both the signing option and
    // the gpg.program setting.
    EXPECT_EQ(CommitGitCommand::arguments(QString(), false, false, false),
              (QStringList{"-c", "gpg.program=" + script, "commit", "--gpg-sign="}));
    EXPECT_EQ(CommitGitCommand::arguments(std::nullopt, false, false, false), QStringList{"commit"});
}

TEST_F(CommitGitCommandTest, SummaryFromGitsOutput) {
    struct Case {
        QString output;
        bool amend;
        std::optional<QString> summary;
    };
    // The last word in the brackets is the id and all before it is the place, so "[main
    // (root-commit) 1a2b3c4]" gives "main (root-commit)" and "1a2b3c4". The file count comes from
    // the line of changes. If either line is absent there is no summary, as the last two cases
    // show.
    for (const Case& test : {
             Case{"[main 1a2b3c4] Fix typo\n 2 files changed, 3 insertions(+), 1 deletion(-)\n", false,
                  "Committed 2 files to main (1a2b3c4)"},
             Case{"[main 1a2b3c4] Fix typo\n 2 files changed, 3 insertions(+), 1 deletion(-)\n", true,
                  "Amended commit with 2 files in main"},
             Case{"[main (root-commit) 1a2b3c4] First\n 1 file changed, 1 insertion(+)\n", false,
                  "Committed 1 file to main (root-commit) (1a2b3c4)"},
             Case{"[detached HEAD abcdef0] On a commit\n 3 files changed, 3 deletions(-)\n", false,
                  "Committed 3 files to detached HEAD (abcdef0)"},
             Case{" 2 files changed, 3 insertions(+)\n", false, std::nullopt},
             Case{"[main 1a2b3c4] Fix typo\n", false, std::nullopt},
         }) {
        EXPECT_EQ(CommitGitCommand::summary(test.output, test.amend), test.summary)
            << test.output.toStdString();
    }
}

TEST_F(CommitGitCommandTest, CommitsAmendsAndSignsOffAsGitReportsIt) {
    commit_file(repository(), "a.txt", "a\n", "first");
    write_file(inRepository("a.txt"), "b\n");
    git(repository(), {"add", "a.txt"});
    // Taken before the commit, so files that are already in the directory do not disturb the later
    // comparison.
    const QStringList before = temporaryFiles();

    // "e" with a combining acute accent is recorded as the precomposed letter.
    JobMonitor monitor;
    const GitResult<> committed = commit(QString::fromUtf8("Caf"
                                                           "e\xcc\x81 fix\n\nBody line"),
                                         true, false, false, monitor);
    ASSERT_TRUE(committed) << committed.error().description().toStdString();
    // Git puts the sign-off in a paragraph of its own, after a blank line, with the name and
    // address of the committer.
    EXPECT_EQ(lastMessage(),
              "Caf\xc3\xa9 fix\n\nBody line\n\nSigned-off-by: Ada Author <ada@example.com>\n\n");
    EXPECT_TRUE(stagedDiff().empty());
    EXPECT_EQ(status(), (std::map<std::string, std::string>{}));
    const QString id = qs(git(repository(), {"rev-parse", "--short=7", "HEAD"})).trimmed();
    EXPECT_EQ(monitor.progressMessage(), "Committed 1 file to main (" + id + ")");
    EXPECT_EQ(monitor.state(), JobMonitorState::succeeded);
    // The check stops at "--file=" because the path of the temporary message file follows.
    EXPECT_TRUE(monitor.output().startsWith("$ git commit --signoff --file="));
    // The message file is gone again.
    EXPECT_EQ(temporaryFiles(), before);

    write_file(inRepository("b.txt"), "new\n");
    git(repository(), {"add", "b.txt"});
    JobMonitor amendMonitor;
    ASSERT_TRUE(commit("Reworded", false, true, false, amendMonitor));
    EXPECT_EQ(lastMessage(), "Reworded\n\n");
    // Still two: the first commit and the amended one, which took the place of its predecessor. It
    // now holds the change to a.txt and the new b.txt, hence "2 files" in the summary.
    EXPECT_EQ(commitCount(), 2);
    EXPECT_EQ(git(repository(), {"show", "--name-only", "--format=", "HEAD"}), "a.txt\nb.txt\n");
    EXPECT_EQ(amendMonitor.progressMessage(), "Amended commit with 2 files in main");
}

TEST_F(CommitGitCommandTest, AFailingHookIsSkippedWithNoVerify) {
    commit_file(repository(), "a.txt", "a\n", "first");
    write_file(inRepository(".git/hooks/pre-commit"), "#!/bin/sh\necho 'hook says no' >&2\nexit 1\n");
    // Git ignores a hook that is not executable, and the commit would then succeed.
    std::filesystem::permissions(path(inRepository(".git/hooks/pre-commit")),
                                 std::filesystem::perms::owner_all);
    // The user's own hook: git runs it once the repository is trusted.
    RepositoryConfigTrust::setAnswer(defaults(), *module(), RepositoryConfigTrust::Answer::trusted);
    write_file(inRepository("a.txt"), "b\n");
    git(repository(), {"add", "a.txt"});

    JobMonitor monitor;
    const GitResult<> refused = commit("Blocked", false, false, false, monitor);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ResultError::Kind::gitCommitFailed);
    // What the hook wrote to stderr arrives unchanged, and the error also carries the commit
    // message that was refused.
    EXPECT_EQ(refused.error().error(), "hook says no\n");
    EXPECT_EQ(refused.error().message(), "Blocked");
    // A refused commit leaves the job in progress and not failed, unlike a checkout that gives up
    // on a lock.
    EXPECT_EQ(monitor.state(), JobMonitorState::inProgress);
    EXPECT_EQ(commitCount(), 1);

    JobMonitor retry;
    ASSERT_TRUE(commit("Blocked", false, false, true, retry));
    EXPECT_EQ(lastMessage(), "Blocked\n\n");
    EXPECT_TRUE(retry.output().startsWith("$ git commit --no-verify"));

    JobMonitor canceled;
    // Canceled before the start. With no-verify set the hook cannot be the cause of the failure,
    // so the error kind comes from the cancellation alone.
    canceled.cancel();
    write_file(inRepository("a.txt"), "c\n");
    git(repository(), {"add", "a.txt"});
    const GitResult<> result = commit("Canceled", false, false, true, canceled);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), ResultError::Kind::canceled);
}

TEST_F(CommitGitCommandTest, ContinuingAPatchSeriesSkipsAPatchWithNothingLeft) {
    // The patch turns x into y. The reset drops its commit, and a new commit then makes the same
    // change, so a.txt already reads y when the patch is applied and git am stops.
    commit_file(repository(), "a.txt", "x\n", "base");
    commit_file(repository(), "a.txt", "y\n", "change");
    const std::string patch = git(repository(), {"format-patch", "-1", "--stdout"});
    git(repository(), {"reset", "-q", "--hard", "HEAD~1"});
    commit_file(repository(), "a.txt", "y\n", "same change");
    write_file("series.patch", patch);
    EXPECT_NE(git_result(repository(), {"am", path("series.patch")}).exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(path(inRepository(".git/rebase-apply"))));

    // Nothing is staged, and git am refuses to continue without changes. Success therefore means
    // that the empty patch was skipped, which also ends the series and removes rebase-apply.
    const GitResult<> continued = ContinueAmGitCommand::execute(*module());
    ASSERT_TRUE(continued) << continued.error().description().toStdString();
    EXPECT_FALSE(std::filesystem::exists(path(inRepository(".git/rebase-apply"))));
    // No commit was added for the skipped patch.
    EXPECT_EQ(lastMessage(), "same change\n\n");
}

} // namespace
