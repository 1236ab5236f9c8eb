// Pushes and deletions on remotes on this machine, checked with git afterwards.

#include "Git/Commands/Remotes/DeleteRemoteBranchGitCommand.h"
#include "Git/Commands/Remotes/DeleteRemoteBranchesGitCommand.h"
#include "Git/Commands/Remotes/DeleteTagsGitCommand.h"
#include "Git/Commands/Remotes/ForcePushGitCommand.h"
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"
#include "Git/Commands/Remotes/PushTagsGitCommand.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;

// Fixture for the commands that change a remote. The tests compare what the command reports with
// what the remote really holds, read through remoteRef(), because a refused push must leave the
// remote as it was. "work" plays the other user, whose pushes "local" does not know of.
class PushAndDeleteCommandsTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
    }

    // Pushes from "local" to origin with a new monitor, so assertions see the last push alone.
    // onto is the remote branch chosen as the goal, name is a typed goal, and expected is the
    // commit that a forced push may replace.
    GitResult<> push(const LocalBranch& branch, const RemoteBranch* onto = nullptr,
                     std::optional<QString> name = std::nullopt, bool tags = false, bool force = false,
                     bool setUpstream = false, std::optional<QString> expected = std::nullopt) {
        monitor_ = JobMonitor::create();
        return PushGitCommand::execute(*module("local"), origin_, branch, onto, name, tags, force,
                                       setUpstream, *monitor_, expected);
    }

    // Initialized when the fixture is constructed, which is before SetUp() runs, so it cannot rely
    // on anything that makeRemote() creates.
    const Remote origin_ = remote(QStringLiteral("origin"));
    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
};

TEST_F(PushAndDeleteCommandsTest, NewBranchWithUpstreamThenNothingToPush) {
    git("local", {"checkout", "--quiet", "-b", "feature"});
    const std::string id = commit_file("local", "f.txt", "feature\n", "Feature");

    ASSERT_TRUE(push(localBranch("feature", true), nullptr, std::nullopt, false, false, true).has_value())
        << monitor_->output().toStdString();
    // The source is the full reference name, so a tag with the same name cannot make it ambiguous.
    EXPECT_TRUE(monitor_->output().startsWith(
        QStringLiteral("$ git push origin refs/heads/feature --set-upstream --verbose --porcelain\n\n")));
    EXPECT_EQ(remoteRef("refs/heads/feature"), id);
    // --set-upstream stores two settings, the branch on the remote and the remote itself.
    EXPECT_EQ(git("local", {"config", "branch.feature.merge"}), "refs/heads/feature\n");
    EXPECT_EQ(git("local", {"config", "branch.feature.remote"}), "origin\n");
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("New branch 'feature'"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::succeeded);

    // The third argument gives the branch its remote-tracking reference. The remote already has
    // the commit, so the push succeeds and reports that there was nothing to do.
    ASSERT_TRUE(
        push(localBranch("feature", true, QStringLiteral("refs/remotes/origin/feature"))).has_value());
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Everything up-to-date"));

    // Onto a branch of another remote: the local branch's own name on the pushed remote.
    git("local", {"remote", "add", "other", path("served/remote.git")});
    // "other" has the same repository behind it as origin. The check that "renamed" does not exist
    // there would therefore catch a push under the wrong name to either remote.
    const auto foreign = remoteBranch(QStringLiteral("other/renamed"));
    git("local", {"checkout", "--quiet", "-b", "side"});
    const std::string side = commit_file("local", "s.txt", "side\n", "Side");
    ASSERT_TRUE(push(localBranch("side", true), foreign.get()).has_value());
    EXPECT_EQ(remoteRef("refs/heads/side"), side);
    EXPECT_EQ(remoteRef("refs/heads/renamed"), "");

    // A typed name goes to git as typed, and tags go along.
    git("local", {"tag", "t1"});
    // The name has no "refs/heads/" in front; git adds it because the source is a branch. t1 was
    // made while side was checked out, so the tag and the typed branch show the same commit.
    ASSERT_TRUE(push(localBranch("side", true), nullptr, QStringLiteral("typed"), true).has_value());
    EXPECT_EQ(remoteRef("refs/heads/typed"), side);
    EXPECT_EQ(remoteRef("refs/tags/t1"), side);
}

TEST_F(PushAndDeleteCommandsTest, RejectedPushNamesTheLocalReference) {
    advanceRemote("b.txt", "remote\n");
    // The remote and main now each have a commit that the other lacks.
    commit_file("local", "c.txt", "local\n", "Local");
    const GitResult<> result = push(localBranch("main", true, QStringLiteral("refs/remotes/origin/main")));
    ASSERT_FALSE(result.has_value());
    // A rejected push through this command has this kind, and its full output keeps git's lines
    // for the remote and for the reference.
    ASSERT_EQ(result.error().kind(), ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(result.error().fullOutput().contains(QStringLiteral("[rejected]")));
    EXPECT_TRUE(result.error().fullOutput().contains(QStringLiteral("To ")));
    // git says "fetch first" because "local" does not have the remote's commit at all. After a
    // fetch the reason would be a different one.
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("'main' rejected (fetch first)"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::failed);
}

// The lease holds the remote commit that the user saw; a fetch in between (which moves the
// remote-tracking branch) cannot make the push replace commits that nobody has seen.
TEST_F(PushAndDeleteCommandsTest, ForcePushReplacesOnlyWhatTheUserSaw) {
    // Read before the remote moves and before the fetch: this is the commit on which the user
    // bases the decision to force.
    const std::string seen = head("local", "origin/main");
    // Amending replaces the pushed commit, so main can no longer reach the remote without force.
    git("local", {"commit", "--quiet", "--amend", "-m", "Rewritten"});
    const std::string rewritten = head("local");
    const std::string unseen = advanceRemote("b.txt", "someone else\n");
    // origin/main now equals unseen. A lease without an explicit commit would be compared with
    // this value and would let the push through.
    git("local", {"fetch", "--quiet", "origin"});
    const auto main = remoteBranch(QStringLiteral("origin/main"));

    // The lease names seen while the remote holds unseen, so the remote's main must not change.
    const GitResult<> stale =
        push(localBranch("main", true, QStringLiteral("refs/remotes/origin/main")), main.get(), std::nullopt,
             false, true, false, QString::fromStdString(seen));
    ASSERT_FALSE(stale.has_value());
    EXPECT_TRUE(monitor_->output().contains(QStringLiteral("--force-with-lease=main:") +
                                            QString::fromStdString(seen)));
    EXPECT_TRUE(stale.error().fullOutput().contains(QStringLiteral("stale info")));
    EXPECT_EQ(remoteRef("refs/heads/main"), unseen);

    auto monitor = JobMonitor::create();
    // The second command that can force takes the remote branch and a source revision. It has to
    // keep the same rule, but reports the refusal under a different kind than a plain push.
    const GitResult<> staleForce = ForcePushGitCommand::execute(
        *module("local"), *main, QStringLiteral("HEAD"), QString::fromStdString(seen), *monitor);
    ASSERT_FALSE(staleForce.has_value());
    EXPECT_EQ(staleForce.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("'main' rejected (stale info)"));
    EXPECT_EQ(remoteRef("refs/heads/main"), unseen);

    monitor = JobMonitor::create();
    // With unseen as the expected commit the lease matches, and the remote's main is replaced by
    // the amended commit.
    ASSERT_TRUE(ForcePushGitCommand::execute(*module("local"), *main, QStringLiteral("HEAD"),
                                             QString::fromStdString(unseen), *monitor)
                    .has_value())
        << monitor->output().toStdString();
    EXPECT_EQ(remoteRef("refs/heads/main"), rewritten);
    EXPECT_TRUE(monitor->progressMessage().value_or(QString()).startsWith(
        QStringLiteral("Forced update of 'main' (")))
        << monitor->progressMessage().value_or(QString()).toStdString();

    git("local", {"commit", "--quiet", "--amend", "-m", "Again"});
    // The remote holds rewritten since the push before, so that is the value which the lease needs
    // now. The amended commit has another id, so the push still needs force.
    ASSERT_TRUE(push(localBranch("main", true, QStringLiteral("refs/remotes/origin/main")), main.get(),
                     std::nullopt, false, true, false, QString::fromStdString(rewritten))
                    .has_value())
        << monitor_->output().toStdString();
    EXPECT_EQ(remoteRef("refs/heads/main"), head("local"));
}

TEST_F(PushAndDeleteCommandsTest, RefspecBranchesAndTagsPushes) {
    const std::string base = head("local");
    git("local", {"branch", "a"});
    git("local", {"branch", "b"});
    git("local", {"tag", "v1"});
    // The variable hides the fixture's method of the same name, even in its own initializer, so
    // the call needs "this->".
    const auto module = this->module("local");

    auto monitor = JobMonitor::create();
    ASSERT_TRUE(
        PushTagsGitCommand::execute(*module, origin_, {tag(QStringLiteral("v1"))}, *monitor).has_value());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("New tag 'v1'"));
    EXPECT_EQ(remoteRef("refs/tags/v1"), base);

    monitor = JobMonitor::create();
    // A refspec with nothing before the colon deletes the reference on the remote. The message
    // shortens refs/tags/v1 to v1.
    ASSERT_TRUE(PushRefspecGitCommand::execute(*module, origin_, QStringLiteral(":refs/tags/v1"), *monitor));
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("Deleted 'v1'"));
    EXPECT_EQ(remoteRef("refs/tags/v1"), "");

    const auto a = std::make_shared<LocalBranch>(localBranch("a", false));
    const auto b = std::make_shared<LocalBranch>(localBranch("b", false));
    monitor = JobMonitor::create();
    ASSERT_TRUE(PushBranchesGitCommand::execute(*module, origin_, {a, b}, *monitor).has_value());
    EXPECT_EQ(remoteRef("refs/heads/a"), base);
    // The upstream is set as part of the push, here checked on the second branch of the list.
    EXPECT_EQ(git("local", {"config", "branch.b.merge"}), "refs/heads/b\n");

    // All or none: the remote refuses b, so a does not move either.
    advanceRemote("x.txt", "x\n");
    // Moves b on the remote to a commit that the local b does not contain, so b will be rejected.
    git("work", {"push", "--quiet", "origin", "HEAD:refs/heads/b", "--force"});
    git("local", {"checkout", "--quiet", "a"});
    // a gets a commit as well. It could be pushed on its own, so if it stays put, that is due to
    // b.
    commit_file("local", "a2.txt", "a\n", "On a");
    git("local", {"checkout", "--quiet", "b"});
    commit_file("local", "b2.txt", "b\n", "On b");
    monitor = JobMonitor::create();
    // git reports a as "atomic push failed" although b is the cause, and a comes first in the
    // message because it was passed first.
    const GitResult<> atomic = PushBranchesGitCommand::execute(*module, origin_, {a, b}, *monitor);
    ASSERT_FALSE(atomic.has_value());
    EXPECT_EQ(atomic.error().kind(), ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(monitor->progressMessage().value_or(QString()).startsWith(
        QStringLiteral("'a' rejected (atomic push failed)")))
        << monitor->progressMessage().value_or(QString()).toStdString();
    // Still the commit from the first push, not the new one on a.
    EXPECT_EQ(remoteRef("refs/heads/a"), base);
}

TEST_F(PushAndDeleteCommandsTest, DeletesRemoteBranchesAndTags) {
    const auto module = this->module("local");
    for (const char* name : {"feature/x", "a", "b"})
        git("local", {"push", "--quiet", "origin", std::string("HEAD:refs/heads/") + name});
    git("local", {"tag", "1.0"});
    git("local", {"tag", "2.0"});
    // A copy of the remote with the same branches. What is deleted on origin later stays here, so
    // both remotes can be checked apart from each other.
    git(root(), {"clone", "--quiet", "--bare", path("served/remote.git"), path("served/second.git")});
    git("local", {"remote", "add", "second", path("served/second.git")});
    git("local", {"push", "--quiet", "origin", "1.0", "2.0"});
    git("local", {"push", "--quiet", "second", "1.0", "2.0"});

    auto monitor = JobMonitor::create();
    const auto featureX = remoteBranch(QStringLiteral("origin/feature/x"));
    // The branch name has a slash itself: "origin/feature/x" must be split into the remote
    // "origin" and the branch "feature/x".
    ASSERT_TRUE(DeleteRemoteBranchGitCommand::execute(*module, *featureX, *monitor).has_value());
    EXPECT_TRUE(monitor->output().startsWith(
        QStringLiteral("$ git push origin --delete refs/heads/feature/x --porcelain\n\n")));
    EXPECT_EQ(remoteRef("refs/heads/feature/x"), "");

    // Already gone on the remote: the stale remote-tracking branch goes instead.
    git("local", {"fetch", "--quiet", "origin"});
    // Deleted from "work" after "local" has fetched, so origin/a remains in "local" as a stale
    // reference.
    git("work", {"push", "--quiet", "origin", ":refs/heads/a"});
    monitor = JobMonitor::create();
    // git cannot delete what the remote does not have, but the goal is reached, so the command
    // counts this as success.
    ASSERT_TRUE(
        DeleteRemoteBranchGitCommand::execute(*module, *remoteBranch(QStringLiteral("origin/a")), *monitor)
            .has_value());
    EXPECT_EQ(git_result("local", {"rev-parse", "--verify", "--quiet", "refs/remotes/origin/a"}).exit_code,
              1);

    monitor = JobMonitor::create();
    // The branches come from origin, yet the remote argument decides where they are deleted.
    // feature/x is already gone on origin but still exists on second.
    ASSERT_TRUE(DeleteRemoteBranchesGitCommand::execute(*module,
                                                        {remoteBranch(QStringLiteral("origin/b")),
                                                         remoteBranch(QStringLiteral("origin/feature/x"))},
                                                        remote(QStringLiteral("second")), *monitor)
                    .has_value())
        << monitor->output().toStdString();
    EXPECT_TRUE(monitor->output().startsWith(
        QStringLiteral("$ git push second --delete refs/heads/b refs/heads/feature/x --porcelain\n\n")));
    for (const char* name : {"refs/heads/b", "refs/heads/feature/x"})
        EXPECT_EQ(git_result("served/second.git", {"rev-parse", "--verify", "--quiet", name}).exit_code, 1);
    // b on origin must survive, since the deletion was meant for second.
    EXPECT_NE(remoteRef("refs/heads/b"), "");

    // The first remote that fails stops the command: the later ones and the local tags stay.
    const std::vector<std::shared_ptr<const Tag>> tags{tag(QStringLiteral("1.0")),
                                                       tag(QStringLiteral("2.0"))};
    // Nothing exists at this path, so a push to this remote fails. It stands between the two
    // working remotes in the list below.
    git("local", {"remote", "add", "broken", path("served/missing.git")});
    monitor = JobMonitor::create();
    // Remotes are handled in the order given: origin loses its tags, broken fails, and second is
    // not reached. Deletions that were already made are not undone.
    const GitResult<> stopped =
        DeleteTagsGitCommand::execute(*module, tags,
                                      {remote(QStringLiteral("origin")), remote(QStringLiteral("broken")),
                                       remote(QStringLiteral("second"))},
                                      *monitor);
    ASSERT_FALSE(stopped.has_value());
    // git asks to check the access rights when it cannot read a remote.
    EXPECT_EQ(stopped.error().kind(), ResultError::Kind::connectionError);
    EXPECT_EQ(remoteRef("refs/tags/1.0"), "");
    EXPECT_EQ(
        git_result("served/second.git", {"rev-parse", "--verify", "--quiet", "refs/tags/1.0"}).exit_code, 0);
    // Local tags go after the remotes, so a failure leaves them in place and the user can run the
    // deletion again.
    EXPECT_EQ(git_result("local", {"rev-parse", "--verify", "--quiet", "refs/tags/2.0"}).exit_code, 0);

    monitor = JobMonitor::create();
    // This remote works, so the command goes on to the local tags, and both are gone afterwards.
    ASSERT_TRUE(DeleteTagsGitCommand::execute(*module, tags, {remote(QStringLiteral("second"))}, *monitor));
    EXPECT_EQ(
        git_result("served/second.git", {"rev-parse", "--verify", "--quiet", "refs/tags/2.0"}).exit_code, 1);
    EXPECT_EQ(git("local", {"tag", "--list"}), "");
}

TEST_F(PushAndDeleteCommandsTest, PushOverTheDaemonAndRejectedLoginOverHttp) {
    const QString daemon = startDaemon();
    git("local", {"remote", "add", "daemon", daemon.toStdString()});
    const std::string id = commit_file("local", "d.txt", "daemon\n", "Over the daemon");
    monitor_ = JobMonitor::create();
    // The goal is given as a full reference name here, where an earlier test gave a bare one.
    ASSERT_TRUE(PushGitCommand::execute(*module("local"), remote(QStringLiteral("daemon")),
                                        localBranch("main", true), nullptr, QStringLiteral("refs/heads/main"),
                                        false, false, false, *monitor_)
                    .has_value())
        << monitor_->output().toStdString();
    // The daemon serves the same repository that remoteRef() reads, so the commit can be checked
    // without the network.
    EXPECT_EQ(remoteRef("refs/heads/main"), id);

    const QString server = startHttpServer();
    // The login is written into the URL, so git does not have to ask before the server rejects it.
    git("local", {"remote", "add", "guarded",
                  QString(server).replace("http://", "http://dev:bad@").toStdString() + "/remote.git"});
    monitor_ = JobMonitor::create();
    const GitResult<> login = PushGitCommand::execute(
        *module("local"), remote(QStringLiteral("guarded")), localBranch("main", true), nullptr,
        QStringLiteral("refs/heads/other"), false, false, false, *monitor_);
    ASSERT_FALSE(login.has_value());
    // A rejected login gets the connection kind, not the kind of a rejected push: no reference was
    // ever compared.
    EXPECT_EQ(login.error().kind(), ResultError::Kind::connectionError);
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("Push failed"));

    monitor_ = JobMonitor::create();
    // A failed login must not pass for a branch that is already gone, a case which this command
    // treats as success. The deletion has to fail.
    const GitResult<> deletion = DeleteRemoteBranchGitCommand::execute(
        *module("local"), *remoteBranch(QStringLiteral("guarded/main")), *monitor_);
    ASSERT_FALSE(deletion.has_value());
    EXPECT_EQ(deletion.error().kind(), ResultError::Kind::connectionError);
    // Neither failed command changed main; it still points at the commit pushed through the
    // daemon.
    EXPECT_EQ(remoteRef("refs/heads/main"), id);
}

} // namespace
