// The lean-branching sync against a bare remote on this machine, checked with git afterwards.

#include <QDir>
#include <QFile>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/LeanBranching/LeanBranchingSync.h"
#include "Git/Commands/LeanBranching/SyncState.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;

// Runs the sync either whole, through startSync and continueSync, or step by step by calling the
// steps directly. What connects the steps is the state directory in the repository: it records the
// start, the next step and the stash, and it is gone once a sync is complete.
class LeanBranchingSyncTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
        // The module and its store can be opened only after makeRemote has created the clone.
        module_ = module("local");
        store_ = std::make_unique<CommitStore>(*module_);
    }

    // "feature" with two commits pushed to its upstream and the given local commits on top; the remote's
    // main moved on meanwhile and was fetched.
    void makeFeature() {
        git("local", {"checkout", "--quiet", "-b", "feature"});
        commit_file("local", "f1.txt", "one\n", "Feature one");
        commit_file("local", "f2.txt", "two\n", "Feature two");
        git("local", {"push", "--quiet", "--set-upstream", "origin", "feature"});
    }

    // Moves only "origin/main" in the clone; the local "main" stays behind it, which makes the
    // upstream the branch to sync with.
    void moveRemoteMain(const std::string& file, const std::string& content) {
        advanceRemote(file, content);
        git("local", {"fetch", "--quiet", "origin"});
    }

    // Reads the starting point, writes it to the state directory and then runs the steps. A
    // failure on the way is returned as it is, so a test can check for a refusal as well as for
    // success.
    GitResult<> startSync() {
        auto beginning = LeanBranching::currentBeginning(*module_, std::nullopt, *store_, false);
        EXPECT_TRUE(beginning.has_value()) << beginning.error().description().toStdString();
        if (!beginning)
            return gitFailure(beginning.error());
        if (auto begun = LeanBranching::begin(*module_, *beginning, *monitor_); !begun)
            return begun;
        return continueSync();
    }

    // Starts at whatever step the state directory names, so the same call serves a first run and
    // one resumed after a conflict. The new store keeps it from relying on commits read before the
    // test's latest git commands.
    GitResult<> continueSync() {
        CommitStore store(*module_);
        return LeanBranching::runSteps(*module_, store, {}, std::nullopt, *monitor_);
    }

    // "<absent>" keeps a file that is not there apart from one that is there but empty, which the
    // tests expect in different cases.
    std::string state(SyncFile file) {
        return SyncState::read(*module_, file).value_or(QStringLiteral("<absent>")).toStdString();
    }

    // The history's shape with trees and subjects (commit ids and dates differ between two rebases).
    std::string shape(const std::string& folder, const std::string& revision = "HEAD") {
        return git(folder, {"log", "--graph", "--format=%T %s", revision});
    }

    std::shared_ptr<const GitModule> module_;
    std::unique_ptr<CommitStore> store_;
    // One monitor serves the whole test, so its output covers the earlier runs too.
    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
};

TEST_F(LeanBranchingSyncTest, SyncGivesWhatManualRebasesGiveAndMovesTheUpstream) {
    makeFeature();
    // A merge that only this clone has: the rebases keep it.
    git("local", {"checkout", "--quiet", "-b", "side", "feature~1"});
    // "Side" forks from "Feature one", next to "Feature two". After the merge, feature^1 is
    // "Feature two", which was pushed, and feature^2 is "Side".
    commit_file("local", "s.txt", "side\n", "Side");
    git("local", {"checkout", "--quiet", "feature"});
    git("local", {"merge", "--quiet", "--no-ff", "-m", "Merge side", "side"});
    moveRemoteMain("m.txt", "main\n");
    // An older stash and uncommitted changes to a tracked file.
    write_file("local/a.txt", "older\n");
    git("local", {"stash", "push", "--quiet", "-m", "older"});
    // Git will not rebase with this change in the working tree, so the sync has to stash it and
    // bring it back.
    write_file("local/f1.txt", "changed\n");
    // Holds the ids as well as the messages, so a stash that was dropped and made again would be
    // noticed.
    const std::string stashesBefore = git("local", {"stash", "list", "--format=%H %gs"});
    const std::string oldUpstream = head("local", "origin/feature");

    git(root(), {"clone", "--quiet", "--no-local", path("served/remote.git"), path("manual")});
    // Has to happen before the sync: the second clone needs the feature as it was, merge included,
    // to rebase it by hand.
    git("manual", {"fetch", "--quiet", path("local"), "feature:feature"});
    git("manual", {"checkout", "--quiet", "feature"});
    git("manual", {"branch", "--quiet", "--set-upstream-to=origin/feature"});
    // The same order as in the sync: first onto the branch's own upstream, then onto the main
    // branch.
    git("manual", {"rebase", "--quiet", "--rebase-merges", "origin/feature"});
    git("manual", {"rebase", "--quiet", "--rebase-merges", "origin/main"});

    const GitResult<> synced = startSync();
    ASSERT_TRUE(synced.has_value()) << synced.error().description().toStdString() << "\n"
                                    << monitor_->output().toStdString();

    EXPECT_EQ(shape("local"), shape("manual"));
    // The parents of "Side" and "Feature two" must still be one commit, the rebased "Feature one".
    // A flattened history would have no feature^2 at all.
    EXPECT_EQ(head("local", "feature^2~1"), head("local", "feature^1~1")) << "the merge's sides were kept";
    // The remote branch stands on the commit that replaced its old tip, the merge stays local.
    EXPECT_EQ(remoteRef("refs/heads/feature"), head("local", "feature^1"));
    EXPECT_NE(remoteRef("refs/heads/feature"), oldUpstream);
    EXPECT_EQ(git("local", {"log", "-1", "--format=%s", "feature^1"}), "Feature two\n");
    EXPECT_EQ(read_file("local/f1.txt"), "changed\n");
    // Equal lists mean that the sync's own stash is gone and the older one was left alone.
    EXPECT_EQ(git("local", {"stash", "list", "--format=%H %gs"}), stashesBefore);
    EXPECT_FALSE(SyncState::exists(*module_));
    EXPECT_TRUE(monitor_->output().contains(QStringLiteral("# Stash uncommitted changes:\n\n")));
    EXPECT_TRUE(
        monitor_->output().contains(QStringLiteral("# Synchronize 'feature' with 'origin/feature':\n\n")));
    EXPECT_TRUE(monitor_->output().contains(
        QStringLiteral("# Synchronize 'feature' with 'refs/remotes/origin/main':\n\n")));
    EXPECT_TRUE(monitor_->output().contains(QStringLiteral("# Apply stashed changes:\n\n")));
}

TEST_F(LeanBranchingSyncTest, ConflictKeepsTheStepAndContinueCompletes) {
    makeFeature();
    // This commit is not pushed and touches the same file as the remote's new main commit, so the
    // rebase onto the upstream passes and the one onto main stops.
    commit_file("local", "a.txt", "feature\n", "Feature edits a");
    moveRemoteMain("a.txt", "remote\n");

    const GitResult<> stopped = startSync();
    ASSERT_FALSE(stopped.has_value());
    // The step that failed stays recorded as the next one, so continuing begins there and not
    // after it.
    EXPECT_EQ(state(SyncFile::nextStep), "2");
    EXPECT_EQ(state(SyncFile::upstreamPosition), "0");
    EXPECT_EQ(state(SyncFile::orig), "refs/heads/feature");
    EXPECT_EQ(state(SyncFile::main), "refs/remotes/origin/main");
    EXPECT_EQ(state(SyncFile::localMain), "refs/heads/main");
    EXPECT_EQ(state(SyncFile::upstream), "refs/remotes/origin/feature");
    // The working tree had no changes, so no stash was made and its file was not written.
    EXPECT_EQ(state(SyncFile::stash), "<absent>");

    // Continuing without resolving fails on the same step again.
    ASSERT_FALSE(continueSync().has_value());
    EXPECT_EQ(state(SyncFile::nextStep), "2");

    write_file("local/a.txt", "resolved\n");
    git("local", {"add", "a.txt"});
    // With `true` as the editor git takes the commit message as it is instead of waiting for
    // input. The rebase is finished outside the sync, whose state still says step 2.
    git("local", {"-c", "core.editor=true", "rebase", "--continue"});
    const GitResult<> continued = continueSync();
    ASSERT_TRUE(continued.has_value()) << continued.error().description().toStdString();
    EXPECT_FALSE(SyncState::exists(*module_));
    // From the tip down the branch is "Feature edits a", "Feature two", "Feature one" and then the
    // remote's main. The remote branch gets feature~1, as the top commit had not been pushed
    // before.
    EXPECT_EQ(remoteRef("refs/heads/feature"), head("local", "feature~1"));
    EXPECT_EQ(head("local", "feature~3"), head("local", "origin/main"));
    EXPECT_EQ(read_file("local/a.txt"), "resolved\n");
}

TEST_F(LeanBranchingSyncTest, MoveStepRefusesAPathThatNoLongerEndsAtTheOldTip) {
    makeFeature();
    commit_file("local", "f3.txt", "three\n", "Feature three");
    const std::string oldUpstream = head("local", "origin/feature");
    // The main branch took the upstream's tip as a copy of its own, so the rebase onto it drops that commit
    // and the recorded path now ends on "Feature one".
    git("work", {"fetch", "--quiet", "origin"});
    git("work", {"cherry-pick", oldUpstream});
    git("work", {"push", "--quiet", "origin", "HEAD:main"});
    git("local", {"fetch", "--quiet", "origin"});

    const GitResult<> refused = startSync();
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().description().contains(QStringLiteral("'origin/feature' was not moved")))
        << refused.error().description().toStdString();
    // The refusal must come before the push: the remote branch still has its old tip, and the
    // state stays at the move step.
    EXPECT_EQ(remoteRef("refs/heads/feature"), oldUpstream);
    EXPECT_EQ(state(SyncFile::nextStep), "3");
}

TEST_F(LeanBranchingSyncTest, MoveStepLeasesTheOldTip) {
    makeFeature();
    commit_file("local", "f3.txt", "three\n", "Feature three");
    moveRemoteMain("m.txt", "main\n");
    auto beginning = LeanBranching::currentBeginning(*module_, std::nullopt, *store_, false).value();
    ASSERT_TRUE(LeanBranching::begin(*module_, beginning, *monitor_).has_value());
    // begin leaves the next step at 0. There is nothing to stash, so that step is passed over by
    // hand. Calling the steps one by one lets the test act between the rebases and the push.
    SyncState::setNextStep(*module_, SyncStep::syncWithUpstream);
    ASSERT_TRUE(LeanBranching::syncWithUpstream(*module_, *store_, std::nullopt, *monitor_).has_value());
    ASSERT_TRUE(LeanBranching::syncWithMain(*module_, std::nullopt, *monitor_).has_value());
    // Someone pushes to the branch before the move: the lease keeps the push from replacing that.
    git(root(), {"clone", "--quiet", "--branch", "feature", path("served/remote.git"), path("other")});
    // This goes on top of the old tip and "local" does not fetch it, so its "origin/feature" no
    // longer matches the remote.
    const std::string theirs = commit_file("other", "o.txt", "other\n", "Theirs");
    git("other", {"push", "--quiet", "origin", "feature"});

    CommitStore store(*module_);
    ASSERT_FALSE(LeanBranching::moveUpstream(*module_, store, *monitor_).has_value());
    // A plain forced push would have replaced this commit with the rebased branch.
    EXPECT_EQ(remoteRef("refs/heads/feature"), theirs);
    EXPECT_EQ(state(SyncFile::nextStep), "3");
}

TEST_F(LeanBranchingSyncTest, LocalMainIsRebasedOntoItsUpstreamOnly) {
    commit_file("local", "l.txt", "local\n", "Local");
    moveRemoteMain("m.txt", "main\n");
    const GitResult<> synced = startSync();
    ASSERT_TRUE(synced.has_value()) << synced.error().description().toStdString();
    // With "main" itself checked out, the local commit is put on top of its upstream. No move step
    // appears in the output, so nothing is pushed for it.
    EXPECT_EQ(head("local", "main~1"), head("local", "origin/main"));
    EXPECT_FALSE(monitor_->output().contains(QStringLiteral("# Move")));
    EXPECT_FALSE(SyncState::exists(*module_));
}

TEST_F(LeanBranchingSyncTest, AbortRestoresTheAutostashOrSaysWhereItIs) {
    makeFeature();
    commit_file("local", "a.txt", "feature\n", "Feature edits a");
    moveRemoteMain("a.txt", "remote\n");
    write_file("local/f1.txt", "changed\n");
    ASSERT_FALSE(startSync().has_value());
    ASSERT_EQ(state(SyncFile::nextStep), "2");
    // The full 40-character id is recorded and not a name such as "stash@{0}", which would mean
    // another entry as soon as a newer stash is made.
    ASSERT_EQ(state(SyncFile::stash).size(), 40u);

    // While the rebase still runs the stash cannot go back: the failure names it.
    CommitStore store(*module_);
    const GitResult<> during = LeanBranching::abortSync(*module_, store, *monitor_);
    ASSERT_FALSE(during.has_value());
    // The state is removed even though the stash could not be put back, so the message has to tell
    // the user which entry holds the changes.
    EXPECT_TRUE(during.error().description().contains(QStringLiteral("'stash@{0}'")));
    EXPECT_TRUE(during.error().description().contains(QStringLiteral("Tarn sync autostash ")));
    EXPECT_FALSE(SyncState::exists(*module_));

    // Once the rebase is aborted the stash is popped.
    git("local", {"rebase", "--abort"});
    // The first abort removed the state, so it is built again by hand with just the file that
    // names the stash.
    SyncState::create(*module_);
    SyncState::write(*module_, SyncFile::stash, QString::fromStdString(head("local", "stash@{0}")));
    const GitResult<> aborted = LeanBranching::abortSync(*module_, store, *monitor_);
    ASSERT_TRUE(aborted.has_value()) << aborted.error().description().toStdString();
    EXPECT_EQ(read_file("local/f1.txt"), "changed\n");
    // The entry must be gone too: the stash is popped and not merely applied.
    EXPECT_EQ(git("local", {"stash", "list"}), "");
    EXPECT_FALSE(SyncState::exists(*module_));
}

TEST_F(LeanBranchingSyncTest, ApplyStepFindsTheStashByIdInPackedReferences) {
    write_file("local/a.txt", "changed\n");
    auto beginning = LeanBranching::currentBeginning(*module_, std::nullopt, *store_, false).value();
    ASSERT_TRUE(beginning.hasTrackedChanges);
    ASSERT_TRUE(LeanBranching::begin(*module_, beginning, *monitor_).has_value());
    ASSERT_TRUE(LeanBranching::stashChanges(*module_, *store_, *monitor_).has_value());
    // Read before the second stash below, while refs/stash still points at the sync's own entry.
    const std::string made = head("local", "refs/stash");
    EXPECT_EQ(state(SyncFile::stash), made);
    git("local", {"pack-refs", "--all"});
    // Makes sure of the premise: with the loose file gone, the stash reference can be found only
    // through git's packed references.
    ASSERT_FALSE(QFile::exists(qpath("local/.git/refs/stash")));

    // Another stash on top: the sync's own entry is found by its id, the newer one stays.
    write_file("local/b.txt", "new\n");
    // Without this the new file would be untracked and `git stash push` would leave it out.
    git("local", {"add", "b.txt"});
    git("local", {"stash", "push", "--quiet", "-m", "newer"});
    CommitStore store(*module_);
    // The sync's entry is now stash@{1}. Taking the top one would restore "b.txt" and leave the
    // change to "a.txt" behind.
    ASSERT_TRUE(LeanBranching::applyStash(*module_, store, *monitor_).has_value());
    EXPECT_EQ(read_file("local/a.txt"), "changed\n");
    EXPECT_EQ(git("local", {"stash", "list", "--format=%gs"}), "On main: newer\n");
    EXPECT_FALSE(SyncState::exists(*module_));

    // A recorded stash that is gone keeps the state and says so.
    SyncState::create(*module_);
    // This id was valid once but has been popped above, so it is no longer in the stash list.
    SyncState::write(*module_, SyncFile::stash, QString::fromStdString(made));
    const GitResult<> missing = LeanBranching::applyStash(*module_, store, *monitor_);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), QStringLiteral("Cannot find stash by SHA"));
    EXPECT_TRUE(SyncState::exists(*module_));
}

TEST_F(LeanBranchingSyncTest, BeginningIsReadFromTheRepositoryAsItIsNow) {
    makeFeature();
    // Whatever an older snapshot said, the sync starts from the branch and commit checked out now.
    git("local", {"checkout", "--quiet", "-b", "later"});
    const std::string now = commit_file("local", "l.txt", "later\n", "Later");
    auto beginning = LeanBranching::currentBeginning(*module_, std::nullopt, *store_, true).value();
    EXPECT_EQ(beginning.branch, QStringLiteral("refs/heads/later"));
    EXPECT_EQ(beginning.branchCommit.hexString().toStdString(), now);
    EXPECT_EQ(beginning.localMain, QStringLiteral("refs/heads/main"));
    // The local "main" is not behind its upstream here, so it is chosen itself; after
    // moveRemoteMain it would be "refs/remotes/origin/main".
    EXPECT_EQ(beginning.main, QStringLiteral("refs/heads/main"));
    // "later" was not pushed and has no upstream configured.
    EXPECT_FALSE(beginning.upstream.has_value());
    EXPECT_FALSE(beginning.hasTrackedChanges);

    ASSERT_TRUE(LeanBranching::begin(*module_, beginning, *monitor_).has_value());
    EXPECT_EQ(state(SyncFile::origHead), now);
    EXPECT_EQ(state(SyncFile::nextStep), "0");
    // The last argument above was true, which leaves an empty file: its presence is the flag. The
    // upstream, which the branch lacks, has no file at all.
    EXPECT_EQ(state(SyncFile::updateSubmodules), "");
    EXPECT_EQ(state(SyncFile::upstream), "<absent>");

    // A sync has to know which branch to move, so a detached HEAD is refused before any state is
    // written.
    git("local", {"checkout", "--quiet", "--detach"});
    const auto detached = LeanBranching::currentBeginning(*module_, std::nullopt, *store_, false);
    ASSERT_FALSE(detached.has_value());
    EXPECT_EQ(detached.error().message(), QStringLiteral("Cannot sync: no branch is checked out"));
}

TEST_F(LeanBranchingSyncTest, InvalidNextStepStopsTheRunAndKeepsTheState) {
    SyncState::create(*module_);
    // A number beyond the steps, a trailing newline, an empty file and a word are all refused.
    // None of them may be taken for step 0, which would start the sync over.
    for (const char* text : {"9", "3\n", "", "x"}) {
        SyncState::write(*module_, SyncFile::nextStep, QString::fromLatin1(text));
        const GitResult<> run = continueSync();
        ASSERT_FALSE(run.has_value()) << text;
        EXPECT_EQ(run.error().message(), QStringLiteral("Invalid sync directory. Cannot read next step"));
        // The state is kept on failure, so the next round can write its text into the same
        // directory.
        EXPECT_TRUE(SyncState::exists(*module_));
    }
}

} // namespace
