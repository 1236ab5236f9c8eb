// Fetch, pull and fast-forward pull against remotes on this machine, checked with git afterwards.

#include <filesystem>

#include "Git/Commands/Remotes/FastForwardPullGitCommand.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/PullGitCommand.h"
#include "Git/RepositoryConfigTrust.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;

// Fixture for the tests that bring commits from a remote into "local". Changes reach the remote
// from "work", so "local" does not know of them until the command under test runs. Afterwards a
// test checks three things: the result, what the job monitor recorded, and the state that plain
// git reports for the repository.
class FetchAndPullCommandsTest : public RemoteTest {
protected:
    // The base class sets up first. makeRemote() then gives the tests the remote and the "work"
    // and "local" repositories, which they use without creating them.
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
    }

    // Replaces monitor_ before it runs the command, so assertions after a call see that fetch
    // alone. A test that needs the output of an earlier fetch must read it before the next call.
    // The prompt is switched off here; tests that vary that flag call FetchGitCommand directly.
    GitResult<> fetch(const FetchTarget& target, bool tags = false, bool force = false) {
        monitor_ = JobMonitor::create();
        return FetchGitCommand::execute(module("local"), target, tags, true, force, *monitor_);
    }

    // Ready from the start for the tests that hand it to a command themselves; fetch() swaps in a
    // new one.
    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
};

TEST_F(FetchAndPullCommandsTest, FetchSummarisesTheReferencesThatChanged) {
    git("local", {"remote", "set-url", "origin", "file://" + path("served/remote.git")});
    const Remote origin = remote(QStringLiteral("origin"));
    const std::string next = advanceRemote("b.txt", "two\n");
    // The tag goes on the commit that advanceRemote() has just made, so origin/main and v1 must
    // both resolve to next after the fetch.
    git("work", {"tag", "v1"});
    git("work", {"push", "--quiet", "origin", "v1"});

    // No --tags here: v1 still arrives, because git follows tags that point at commits it fetches.
    ASSERT_TRUE(fetch(FetchTarget::ofRemote(origin)).has_value());
    EXPECT_TRUE(monitor_->output().startsWith(QStringLiteral("$ git fetch --prune origin\n\n")))
        << monitor_->output().toStdString();
    // The count is of references that changed: origin/main moved and v1 is new, which makes 2.
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Fetched 2 branches"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::succeeded);
    EXPECT_EQ(monitor_->progress(), 100.0);
    EXPECT_EQ(head("local", "origin/main"), next);
    EXPECT_EQ(head("local", "v1"), next);

    // Without a remote in the target the command line names none, and git picks the remote itself.
    // The fetch above took everything, so nothing changes, and the message also closes the output.
    ASSERT_TRUE(fetch(FetchTarget::defaultRemote()).has_value());
    EXPECT_TRUE(monitor_->output().startsWith(QStringLiteral("$ git fetch --prune\n\n")));
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Already up to date"));
    EXPECT_TRUE(monitor_->output().endsWith(QStringLiteral("Already up to date\n")));

    // A branch gone from the remote is pruned: one reference changed.
    git("work", {"push", "--quiet", "origin", "HEAD:refs/heads/extra"});
    // This fetch gives "local" an origin/extra. Without it the pruning below would have nothing to
    // remove.
    ASSERT_TRUE(fetch(FetchTarget::all(), true).has_value());
    EXPECT_TRUE(monitor_->output().startsWith(QStringLiteral("$ git fetch --prune --tags --all\n\n")));
    git("work", {"push", "--quiet", "origin", ":refs/heads/extra"});
    // The branch was deleted on the remote just before, so the pruned origin/extra is the one
    // change, and the message uses the singular.
    ASSERT_TRUE(fetch(FetchTarget::ofRemote(origin)).has_value());
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Fetched 1 branch"));
    // rev-parse --verify --quiet exits with 1 and prints no error when the name does not resolve,
    // which shows that the remote-tracking branch is gone.
    EXPECT_EQ(git_result("local", {"rev-parse", "--verify", "--quiet", "origin/extra"}).exit_code, 1);
}

TEST_F(FetchAndPullCommandsTest, ClobberedTagNamesTheRemoteOnlyWhenOneWasFetched) {
    const Remote origin = remote(QStringLiteral("origin"));
    // The local v1 sits on the old commit, while "work" puts its v1 on the new one. The same name
    // on two commits is what makes git refuse.
    git("local", {"tag", "v1"});
    const std::string moved = advanceRemote("b.txt", "two\n");
    git("work", {"tag", "v1"});
    git("work", {"push", "--quiet", "origin", "v1"});

    // Tags have to be requested for this failure: when git merely follows tags, it leaves one that
    // already exists locally alone and reports nothing.
    const GitResult<> one = fetch(FetchTarget::ofRemote(origin), true);
    ASSERT_FALSE(one.has_value());
    ASSERT_EQ(one.error().kind(), ResultError::Kind::tagMismatch);
    // The error carries the remote, so that whoever handles it can repeat the fetch for that
    // remote with force, as the last step of this test does.
    EXPECT_EQ(one.error().remote()->name(), QStringLiteral("origin"));
    EXPECT_TRUE(one.error().stdErr().contains(QStringLiteral("would clobber existing tag")));
    // git fetch writes its reference summary and its errors to the standard error stream, so the
    // other stream stays empty.
    EXPECT_TRUE(one.error().stdOut().isEmpty());
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Fetch failed"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::failed);

    // The same clash, but with all remotes as the target there is no single remote to put in the
    // error, so it stays a general git error.
    const GitResult<> all = fetch(FetchTarget::all(), true);
    ASSERT_FALSE(all.has_value());
    EXPECT_EQ(all.error().kind(), ResultError::Kind::gitUnknownError);

    // The error window's force fetch.
    ASSERT_TRUE(fetch(FetchTarget::ofRemote(origin), true, true).has_value());
    // Both options stand before the remote's name. With --force git may overwrite the local tag,
    // which now points at the commit from "work".
    EXPECT_TRUE(
        monitor_->output().startsWith(QStringLiteral("$ git fetch --prune --tags --force origin\n\n")));
    EXPECT_EQ(head("local", "v1"), moved);
}

TEST_F(FetchAndPullCommandsTest, RejectedLoginAndUnknownHostFailTheJob) {
    const QString server = startHttpServer();
    const QString wrong = server;
    // The replacement puts a user and a password behind the scheme, so git takes the login from
    // the URL and has no reason to ask for one.
    git("local",
        {"remote", "add", "guarded",
         QString(wrong).replace("http://", "http://dev:wrong-password@").toStdString() + "/remote.git"});
    // The top-level domain "invalid" is reserved and does not resolve, so the lookup fails
    // whatever network the test runs on.
    git("local", {"remote", "add", "nowhere", "http://tarn-no-such-host.invalid/remote.git"});

    const GitResult<> login = fetch(FetchTarget::ofRemote(remote(QStringLiteral("guarded"))));
    ASSERT_FALSE(login.has_value());
    // A refused login has its own kind and carries connection details, so it can be told apart
    // from other git failures.
    ASSERT_EQ(login.error().kind(), ResultError::Kind::connectionError);
    EXPECT_TRUE(login.error().connection()->errorString().contains(QStringLiteral("Authentication failed")));
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Fetch failed"));
    // The password is part of the configured URL; it must not show up in the output that the user
    // can read.
    EXPECT_FALSE(monitor_->output().contains(QStringLiteral("wrong-password")));

    const GitResult<> host = fetch(FetchTarget::ofRemote(remote(QStringLiteral("nowhere"))));
    ASSERT_FALSE(host.has_value());
    EXPECT_EQ(host.error().kind(), ResultError::Kind::gitUnknownError);
    // A failed lookup replaces the general "Fetch failed" with a message that names the host.
    EXPECT_EQ(monitor_->progressMessage(),
              QStringLiteral("Could not resolve host 'tarn-no-such-host.invalid'"));
}

TEST_F(FetchAndPullCommandsTest, CancelStopsGitAndWins) {
    // git connects to this server and then waits, which keeps the fetch running long enough to be
    // canceled.
    tarn::test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    git("local", {"remote", "add", "silent", "git://127.0.0.1:" + std::to_string(silent.port()) + "/x.git"});
    // Filled by the callback below. It stays empty if the command does not return, so the first
    // assertion after the cancel covers that case.
    std::optional<GitResult<>> result;
    // The last callback tells when to cancel: once git has connected, so the cancel hits a running
    // process and not one that is still starting.
    cancelWhile(
        *monitor_,
        [&] {
            result = FetchGitCommand::execute(module("local"),
                                              FetchTarget::ofRemote(remote(QStringLiteral("silent"))), false,
                                              true, false, *monitor_);
        },
        [&] { return silent.connected(); });
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    // A stopped git also ends as a failed process. The cancel has to take precedence, or the user
    // would see an error for something they asked for.
    EXPECT_EQ(result->error().kind(), ResultError::Kind::canceled);
}

// The credential prompt program learns from "NO_PROMPT" whether it may ask the user.
TEST_F(FetchAndPullCommandsTest, NoPromptReachesTheProgramsThatGitStarts) {
    // The script appends the value of NO_PROMPT to a file beside itself and then hands over to the
    // real upload-pack, so the fetch still succeeds.
    write_file("spy-upload-pack",
               "#!/bin/sh\nprintf '%s' \"$NO_PROMPT\" >> \"$0.seen\"\nexec git upload-pack \"$@\"\n");
    std::filesystem::permissions(path("spy-upload-pack"), std::filesystem::perms::owner_all);
    // This setting makes git start the script in place of its own upload-pack when it fetches from
    // origin.
    git("local", {"config", "remote.origin.uploadpack", path("spy-upload-pack")});
    const auto local = module("local");
    // The spy is a program that the repository's own configuration names: git runs it only once the
    // repository is trusted.
    RepositoryConfigTrust::setAnswer(defaults(), *local, RepositoryConfigTrust::Answer::trusted);
    // The order matters for the check below: the run without prompts comes first and writes 1, the
    // run that may prompt adds 0.
    for (const bool noPrompt : {true, false}) {
        auto monitor = JobMonitor::create();
        ASSERT_TRUE(FetchGitCommand::execute(local, FetchTarget::ofRemote(remote(QStringLiteral("origin"))),
                                             false, noPrompt, false, *monitor)
                        .has_value());
    }
    // One character per fetch: "1" and then "0" gives "10". A script that was not started, or was
    // started twice, would change the length.
    EXPECT_EQ(read_file("spy-upload-pack.seen"), "10");
}

// The repository's hooks are its content too: the automatic fetch and the one the user starts run them
// only once it is trusted.
TEST_F(FetchAndPullCommandsTest, AFetchRunsTheRepositorysHooksOnlyOnceTrusted) {
    // git runs this hook when it updates references and passes the updates on standard input. The
    // script leaves a mark in a file and reads its input to the end, so that git does not write
    // into a closed pipe.
    write_file("local/.git/hooks/reference-transaction",
               "#!/bin/sh\nprintf x >> \"$0.seen\"\ncat >/dev/null\n");
    std::filesystem::permissions(path("local/.git/hooks/reference-transaction"),
                                 std::filesystem::perms::owner_all);
    const auto local = module("local");
    int fetches = 0;
    // Runs one fetch and returns whether the hook left its mark. The flag goes in as the no-prompt
    // argument: true stands for the automatic fetch, false for the one the user starts.
    const auto fetchRunsTheHook = [&](bool unattended) {
        // Clears the mark of the previous run; removing a file that does not exist is no error.
        std::filesystem::remove(path("local/.git/hooks/reference-transaction.seen"));
        // The counter makes the content differ on each call ("1", "2" and so on), so there is a
        // new commit and the fetch has a reference to update. Without an update git would have no
        // reason to run the hook.
        advanceRemote("b.txt", std::to_string(++fetches) + "\n");
        auto monitor = JobMonitor::create();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns bool.
        EXPECT_TRUE(FetchGitCommand::execute(local, FetchTarget::ofRemote(remote(QStringLiteral("origin"))),
                                             false, unattended, false, *monitor)
                        .has_value())
            << monitor->output().toStdString();
        return std::filesystem::exists(path("local/.git/hooks/reference-transaction.seen"));
    };
    // No answer is stored yet, and that counts as not trusted.
    EXPECT_FALSE(fetchRunsTheHook(true));
    EXPECT_FALSE(fetchRunsTheHook(false));
    // An explicit refusal behaves like a missing answer, for both kinds of fetch.
    RepositoryConfigTrust::setAnswer(defaults(), *local, RepositoryConfigTrust::Answer::notTrusted);
    EXPECT_FALSE(fetchRunsTheHook(true));
    EXPECT_FALSE(fetchRunsTheHook(false));
    // The new answer takes effect on the same module object; it does not have to be created again.
    RepositoryConfigTrust::setAnswer(defaults(), *local, RepositoryConfigTrust::Answer::trusted);
    EXPECT_TRUE(fetchRunsTheHook(true));
    EXPECT_TRUE(fetchRunsTheHook(false));
}

TEST_F(FetchAndPullCommandsTest, OptionLikeRemoteNameIsRefusedBeforeGitRuns) {
    // As a plain argument git would read this name as an option that names a program to run.
    const GitResult<> result = fetch(FetchTarget::ofRemote(remote(QStringLiteral("--upload-pack=touch x"))));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ResultError::Kind::generic);
    // The other tests find "$ git" at the start of the output of a command that ran, so its
    // absence shows that git was not started.
    EXPECT_FALSE(monitor_->output().contains(QStringLiteral("$ git")));
}

TEST_F(FetchAndPullCommandsTest, PullMergesOrRebasesOverTheDaemon) {
    const QString url = startDaemon();
    git("local", {"remote", "set-url", "origin", url.toStdString()});
    // Cloned before the remote moves on, so "second" starts from the same commit as "local".
    git(root(), {"clone", "--quiet", url.toStdString(), path("second")});
    const Remote origin = remote(QStringLiteral("origin"), url);
    const std::string remoteHead = advanceRemote("b.txt", "two\n");
    // Both clones now hold a commit of their own while the remote has another, so neither can
    // fast-forward. The three commits touch different files, which keeps the merge and the rebase
    // free of conflicts.
    commit_file("local", "c.txt", "local\n", "Local");
    commit_file("second", "d.txt", "second\n", "Second");

    // A null branch leaves the choice to git: the command line names the remote but no branch.
    ASSERT_TRUE(
        PullGitCommand::execute(module("local"), origin, nullptr, false, false, *monitor_).has_value())
        << monitor_->output().toStdString();
    EXPECT_TRUE(
        monitor_->output().startsWith(QStringLiteral("$ git pull --rebase=false origin --prune\n\n")));
    // The line holds the commit and its parents, 40 hex digits and one separator each. 3 * 41 =
    // 123 characters mean two parents, so this is a merge.
    EXPECT_EQ(git("local", {"rev-list", "--parents", "-n1", "HEAD"}).size(), 3 * 41u);
    EXPECT_EQ(git_result("local", {"merge-base", "--is-ancestor", remoteHead, "HEAD"}).exit_code, 0);
    // The job ends with what the pull did, not with git's last progress line.
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Merged 'origin/main'"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::succeeded);

    auto monitor = JobMonitor::create();
    const auto main = remoteBranch(QStringLiteral("origin/main"));
    // The same starting point as above, but with an explicit branch and with both flags set, which
    // gives --rebase=true and --tags.
    ASSERT_TRUE(
        PullGitCommand::execute(module("second"), origin, main.get(), true, true, *monitor).has_value())
        << monitor->output().toStdString();
    EXPECT_TRUE(
        monitor->output().startsWith(QStringLiteral("$ git pull --rebase=true origin main --tags\n\n")));
    EXPECT_EQ(head("second", "HEAD~1"), remoteHead);
    // 2 * 41 = 82 characters mean a single parent: the local commit was put on top of remoteHead
    // and no merge was made.
    EXPECT_EQ(git("second", {"rev-list", "--parents", "-n1", "HEAD"}).size(), 2 * 41u);
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("Rebased onto 'origin/main'"));

    monitor = JobMonitor::create();
    // After the rebase origin/main is already an ancestor of HEAD, so even a merging pull has
    // nothing to do.
    ASSERT_TRUE(
        PullGitCommand::execute(module("second"), origin, main.get(), false, false, *monitor).has_value());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("Already up to date"));
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
}

TEST_F(FetchAndPullCommandsTest, AFastForwardPullSaysSo) {
    // "local" has no commit of its own here, so the pull can simply move main forward.
    advanceRemote("b.txt", "two\n");
    ASSERT_TRUE(PullGitCommand::execute(module("local"), remote(QStringLiteral("origin")), nullptr, false,
                                        false, *monitor_));
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Fast-forwarded to 'origin/main'"));
    // The text has a fetch line with "[up to date]" and a merge line; the merge line must decide.
    // With a null branch, the text is the one argument that mentions main.
    EXPECT_EQ(PullGitCommand::outcome(QStringLiteral(" = [up to date]      main       -> origin/main\n"
                                                     "Merge made by the 'ort' strategy.\n"),
                                      remote(QStringLiteral("origin")), nullptr),
              QStringLiteral("Merged 'origin/main'"));
}

TEST_F(FetchAndPullCommandsTest, PullThatCannotMergeFailsWithGitsMessage) {
    advanceRemote("a.txt", "remote\n");
    // Both sides now have different content in the same file, which git cannot merge by itself.
    commit_file("local", "a.txt", "local\n", "Conflicting");
    const GitResult<> result = PullGitCommand::execute(module("local"), remote(QStringLiteral("origin")),
                                                       nullptr, false, false, *monitor_);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ResultError::Kind::gitUnknownError);
    // Both streams are searched together, so the check does not depend on which one git uses for
    // the conflict.
    EXPECT_TRUE(combinedOutput(result.error().stdOut(), result.error().stdErr())
                    .contains(QStringLiteral("CONFLICT")));
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Pull failed"));
}

TEST_F(FetchAndPullCommandsTest, FastForwardPullMovesCheckedOutAndOtherBranches) {
    const Remote origin = remote(QStringLiteral("origin"));
    // Creates dev on the remote at the starting commit, so that the local dev made from it is one
    // commit behind once the remote moves.
    git("work", {"push", "--quiet", "origin", "HEAD:refs/heads/dev"});
    git("local", {"fetch", "--quiet", "origin"});
    git("local", {"branch", "--quiet", "dev", "origin/dev"});
    const std::string next = advanceRemote("b.txt", "two\n");
    // HEAD of "work" is now the new commit, so main and dev on the remote both point at next.
    git("work", {"push", "--quiet", "origin", "HEAD:refs/heads/dev"});

    // The second argument of localBranch() says whether the branch is checked out. For a
    // checked-out branch the files have to follow too, hence the check of b.txt.
    ASSERT_TRUE(FastForwardPullGitCommand::execute(*module("local"), origin, *remoteBranch("origin/main"),
                                                   localBranch("main", true), *monitor_)
                    .has_value());
    EXPECT_EQ(head("local"), next);
    EXPECT_EQ(read_file("local/b.txt"), "two\n");
    // Checks both ends of the message: the branch at the start, and the first 7 digits of the new
    // commit before the closing bracket.
    EXPECT_TRUE(monitor_->progressMessage().value_or(QString()).startsWith(
                    QStringLiteral("Fast-forwarded 'main' (")) &&
                monitor_->progressMessage().value_or(QString()).endsWith(
                    QString::fromStdString(next.substr(0, 7)) + ")"))
        << monitor_->progressMessage().value_or(QString()).toStdString();
    // Nothing to bring in: up to date.
    auto monitor = JobMonitor::create();
    ASSERT_TRUE(FastForwardPullGitCommand::execute(*module("local"), origin, *remoteBranch("origin/main"),
                                                   localBranch("main", true), *monitor)
                    .has_value());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("everything is up to date"));

    git("local", {"checkout", "--quiet", "--detach"});
    git("local", {"checkout", "--quiet", "main"});
    // Puts main back to the commit before next and takes b.txt out of the working tree. The steps
    // below depend on both.
    git("local", {"reset", "--quiet", "--hard", "HEAD~1"});
    monitor = JobMonitor::create();
    ASSERT_TRUE(FastForwardPullGitCommand::execute(*module("local"), origin, *remoteBranch("origin/dev"),
                                                   localBranch("dev", false), *monitor)
                    .has_value());
    // A branch that is not checked out is moved by a fetch straight into it. Without a leading "+"
    // git accepts only a fast-forward for such a refspec.
    EXPECT_TRUE(monitor->output().startsWith(QStringLiteral("$ git fetch origin dev:dev --verbose\n\n")));
    EXPECT_EQ(head("local", "dev"), next);
    EXPECT_TRUE(
        monitor->progressMessage().value_or(QString()).startsWith(QStringLiteral("Fast-forwarded 'dev' (")))
        << monitor->progressMessage().value_or(QString()).toStdString();
    // dev moved to a commit that contains b.txt, yet the file is absent: the working tree still
    // belongs to main and was left alone.
    EXPECT_FALSE(std::filesystem::exists(path("local/b.txt")));

    // Diverged: git refuses.
    commit_file("local", "c.txt", "local\n", "Local");
    monitor = JobMonitor::create();
    // main was reset and then got its own commit, so it and origin/main each hold one that the
    // other lacks. A fast-forward is impossible and git's reason must reach the error.
    const GitResult<> refused = FastForwardPullGitCommand::execute(
        *module("local"), origin, *remoteBranch("origin/main"), localBranch("main", true), *monitor);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_FALSE(refused.error().stdErr().isEmpty());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("pull failed"));
}

} // namespace
