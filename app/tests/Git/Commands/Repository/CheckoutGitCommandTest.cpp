/*
 * Runs checkouts of branches, remote branches, tags and single commits against real repositories,
 * then asks git itself where HEAD ended up. The fixture builds two commits that differ in a.txt
 * and a clone of them; the clone serves the plain checkouts, the source repository the refused,
 * forced and locked ones. Job monitors are checked too, since they carry the command line, the
 * closing message and the final state. The last test needs no repository: it feeds git's messages
 * straight to the function that picks the closing message.
 */
#include <filesystem>

#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using tarn::test::qs;

class CheckoutGitCommandTest : public tarn::test::IndexOperationTest {
protected:
    // The order matters: main is checked out again before cloning, so the clone starts on main and
    // knows topic only as origin/topic. The tag is made before topic exists and so marks the first
    // commit.
    void SetUp() override {
        IndexOperationTest::SetUp();
        first_ = commit_file(repository(), "a.txt", "main\n", "first");
        git(repository(), {"tag", "-a", "-m", "version one", "v1"});
        git(repository(), {"checkout", "-q", "-b", "topic"});
        topic_ = commit_file(repository(), "a.txt", "topic\n", "on topic");
        git(repository(), {"checkout", "-q", "main"});
        git(root(), {"clone", "-q", repository(), "clone"});
    }

    std::shared_ptr<const GitModule> cloneModule() {
        return OpenRepositoryGitCommand::execute(qs(path("clone"))).value();
    }

    // Only the full name carries meaning here; the handle is 0 and the date is invalid, so a
    // checkout under test has to work from the name alone.
    static std::shared_ptr<const Reference> reference(const QString& fullName) {
        return Reference::make(fullName, 0, QDateTime());
    }

    // Git's closing newline is kept, which is why the comparisons add "\n" to the ids from
    // commit_file.
    std::string head(const std::string& folder) { return git(folder, {"rev-parse", "HEAD"}); }

    std::string first_;
    std::string topic_;
};

TEST_F(CheckoutGitCommandTest, BranchesRemoteBranchesCommitsAndTags) {
    const auto gitModule = cloneModule();

    JobMonitor tracking;
    // The clone has no local topic yet, so git creates it from origin/topic and sets the upstream
    // that the next check reads.
    ASSERT_TRUE(CheckoutGitCommand::execute(*gitModule, *reference("refs/heads/topic"), false, tracking));
    EXPECT_EQ(git("clone", {"rev-parse", "--abbrev-ref", "topic@{upstream}"}), "origin/topic\n");
    EXPECT_EQ(head("clone"), topic_ + "\n");
    EXPECT_TRUE(tracking.output().startsWith("$ git checkout topic --\n\n"));

    JobMonitor back;
    ASSERT_TRUE(CheckoutGitCommand::execute(*gitModule, *reference("refs/heads/main"), false, back));
    EXPECT_EQ(git("clone", {"symbolic-ref", "HEAD"}), "refs/heads/main\n");
    // main in the clone tracks origin/main, yet the closing message is the switch line and not a
    // tracking line.
    EXPECT_EQ(back.progressMessage(), "Switched to branch 'main'");
    EXPECT_EQ(back.progress(), 100);
    EXPECT_EQ(back.state(), JobMonitorState::succeeded);

    JobMonitor detached;
    ASSERT_TRUE(CheckoutRevisionGitCommand::execute(*gitModule, Sha::parsing(topic_), false, detached));
    // symbolic-ref -q exits non-zero without a message when HEAD holds a commit id instead of a
    // branch name.
    EXPECT_NE(git_result("clone", {"symbolic-ref", "-q", "HEAD"}).exit_code, 0);
    EXPECT_EQ(head("clone"), topic_ + "\n");
    EXPECT_EQ(detached.progressMessage(), "Detached HEAD");
    EXPECT_TRUE(detached.output().startsWith("$ git checkout " + qs(topic_) + " --\n\n"));

    JobMonitor tagged;
    ASSERT_TRUE(CheckoutGitCommand::execute(*gitModule, *reference("refs/tags/v1"), false, tagged));
    // v1 is an annotated tag with an object of its own; HEAD must hold the commit behind it, not
    // the tag's id.
    EXPECT_EQ(head("clone"), first_ + "\n");
    EXPECT_NE(git_result("clone", {"symbolic-ref", "-q", "HEAD"}).exit_code, 0);
}

TEST_F(CheckoutGitCommandTest, LocalChangesAreNeverLost) {
    const auto gitModule = module();
    // a.txt differs between main and topic, so switching would have to overwrite this uncommitted
    // text. That is what makes git refuse.
    write_file(inRepository("a.txt"), "local work\n");

    JobMonitor monitor;
    const GitResult<> refused =
        CheckoutGitCommand::execute(*gitModule, *reference("refs/heads/topic"), false, monitor);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ResultError::Kind::checkoutLocalChangesWouldBeOverwritten);
    EXPECT_TRUE(refused.error().stdErr().contains("a.txt"));
    const GitResult<> refusedRevision =
        CheckoutRevisionGitCommand::execute(*gitModule, Sha::parsing(topic_), false, monitor);
    ASSERT_FALSE(refusedRevision);
    EXPECT_EQ(refusedRevision.error().kind(), ResultError::Kind::checkoutLocalChangesWouldBeOverwritten);
    EXPECT_EQ(read_file(inRepository("a.txt")), "local work\n");

    // A name that is no branch but a file is not taken for the file to restore.
    const GitResult<> missing =
        CheckoutGitCommand::execute(*gitModule, *reference("refs/heads/a.txt"), false, monitor);
    // The closing "--" makes git read a.txt as a revision only. Without it, "git checkout a.txt"
    // would restore the file and wipe out "local work".
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(read_file(inRepository("a.txt")), "local work\n");

    // As a bare argument "-f" would force the checkout and drop the local changes. The error kind
    // is generic, unlike the gitUnknownError that git's own failure gave above.
    const GitResult<> option =
        CheckoutGitCommand::execute(*gitModule, *reference("refs/heads/-f"), false, monitor);
    ASSERT_FALSE(option);
    EXPECT_EQ(option.error().kind(), ResultError::Kind::generic);
    EXPECT_EQ(read_file(inRepository("a.txt")), "local work\n");

    // The same switch that was refused above, now with the force flag: it succeeds and the local
    // text is replaced by topic's.
    JobMonitor forced;
    ASSERT_TRUE(CheckoutGitCommand::execute(*gitModule, *reference("refs/heads/topic"), true, forced));
    EXPECT_EQ(read_file(inRepository("a.txt")), "topic\n");
}

TEST_F(CheckoutGitCommandTest, ALockThatStaysFailsTheBranchCheckout) {
    // Git creates index.lock exclusively and fails if it is already there. Nothing removes this
    // one, so the retries are bound to run out.
    write_file(inRepository(".git/index.lock"), "");
    JobMonitor monitor;
    const GitResult<> locked =
        CheckoutGitCommand::execute(*module(), *reference("refs/heads/topic"), false, monitor);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().kind(), ResultError::Kind::repositoryIsLocked);
    // Four commands and three notices: the first attempt, then three retries, each announced once.
    // The last failure is followed by no further notice.
    EXPECT_EQ(monitor.output().count("\nRepository is locked. Retrying\u2026\n\n"), 3);
    EXPECT_EQ(monitor.output().count("$ git checkout"), 4);
    EXPECT_EQ(monitor.progressMessage(), "repository is locked");
    EXPECT_EQ(monitor.state(), JobMonitorState::failed);
}

TEST(CheckoutSummaryTest, TrackingLinesBecomeTheClosingMessage) {
    struct Case {
        QString stderrText;
        std::optional<QString> message;
    };
    // A tracking line wins over the switch line, as the second case shows. The "behind" text is
    // cut after the word "commit," and so keeps its comma. With no word between "is" and the
    // quoted name the result is empty, even though a "Switched to" line follows.
    for (const Case& test : {
             Case{"Switched to branch 'topic'\n", "Switched to branch 'topic'"},
             Case{"Switched to branch 'main'\nYour branch is up to date with 'origin/main'.\n",
                  "Up to date with 'origin/main'"},
             Case{"Your branch is behind 'origin/main' by 1 commit, and can be fast-forwarded.\n",
                  "Behind 'origin/main' by 1 commit,"},
             Case{"Your branch is ahead of 'origin/main' by 3 commits.\n",
                  "Ahead of 'origin/main' by 3 commits"},
             Case{"Your branch is  'x' by 2 commits\nSwitched to branch 'y'\n", std::nullopt},
             Case{"Already on 'main'\n", std::nullopt},
         }) {
        EXPECT_EQ(CheckoutGitCommand::summary(test.stderrText), test.message)
            << test.stderrText.toStdString();
    }
}

} // namespace
