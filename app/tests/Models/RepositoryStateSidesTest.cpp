/*
 * Checks how RepositoryState names the two sides of an operation in progress, such as a merge or a
 * rebase, and which commits it gives for them. The first test builds states by hand and goes
 * through a table; the second makes real conflicts with git and reads the state from the loaded
 * status. Where a state has no reference for a side, a pseudo-reference takes its place, so both
 * sides have a name to show.
 */
#include <gtest/gtest.h>

#include "FakeRepositoryController.h"
#include "MergeConflictFixture.h"
#include "Models/RepositoryState.h"

namespace {

using State = RepositoryState;

// Makes a branch whose friendly name is the bare name, with a null date and no upstream.
std::shared_ptr<const Reference> branch(OidHandle handle, const QString& name) {
    return std::make_shared<const LocalBranch>(handle, "refs/heads/" + name, name, QDateTime(), false,
                                               std::nullopt);
}

TEST(RepositoryStateSidesTest, EachStateNamesItsTwoSides) {
    const auto ours = branch(1, "ours");
    const auto theirs = branch(2, "theirs");
    // A rebase of "topic" onto "upstream": the branch's commits come in (git's "theirs"), onto the
    // upstream (git's "ours").
    const auto topic = branch(3, "topic");
    const auto upstream = branch(4, "upstream");
    // remote is the side coming in and local the side it lands on. A bisect gives the generic
    // names although it holds a branch, and an am has a branch for local but just the word patch
    // for remote.
    const struct {
        State state;
        QString remote;
        QString local;
    } cases[] = {
        {State::MergeInProgress{ours, theirs, {}}, "theirs", "ours"},
        {State::RebaseInProgress{topic, upstream, std::nullopt, 0, 1, {}, false, std::nullopt, false},
         "topic", "upstream"},
        {State::CherryPickInProgress{ours, theirs, {}, 0}, "theirs", "ours"},
        {State::AmInProgress{ours, 0, 1, {}}, "patch", "ours"},
        {State::UnmergedFiles{ours, {}}, "stash/patch", "ours"},
        {State::RevertInProgress{Sha{1, 2, 3, 4, 5}, {}}, "remote", "local"},
        {State::SquashInProgress{}, "remote", "local"},
        {State::BisectInProgress{ours, std::nullopt, false, false}, "remote", "local"},
        {State(), "remote", "local"},
        {State::SequencerInProgress{}, "remote", "local"},
        // A side the reader could not name is still named.
        {State::MergeInProgress{nullptr, nullptr, {}}, "remote", "local"},
    };
    for (const auto& test : cases) {
        // The rows carry no title, so a failure is told apart by the number of its kind.
        SCOPED_TRACE(static_cast<int>(test.state.kind()));
        EXPECT_EQ(test.state.remoteGitPoint()->friendlyName(), test.remote);
        EXPECT_EQ(test.state.localGitPoint()->friendlyName(), test.local);
    }
    // The references themselves, not copies.
    EXPECT_EQ(State(State::MergeInProgress{ours, theirs, {}}).remoteGitPoint(), theirs);
    // The commits shown for the sides: a rebase builds on HEAD and brings in the commit it replays, not
    // the branch's old tip; a merge names its references.
    const Sha replayed{1, 2, 3, 4, 5};
    const State rebase =
        State::RebaseInProgress{topic, upstream, replayed, 0, 2, {}, false, std::nullopt, false};
    // The argument picks the side: true asks for the local one, false for the incoming one.
    EXPECT_EQ(rebase.sideCommit(true), QStringLiteral("HEAD"));
    EXPECT_EQ(rebase.sideCommit(false), replayed.hexString());
    // Without a replayed commit the incoming side has no commit at all; the tip of topic does not
    // stand in for it.
    EXPECT_EQ(
        State(State::RebaseInProgress{topic, upstream, std::nullopt, 0, 2, {}, false, std::nullopt, false})
            .sideCommit(false),
        std::nullopt);
    EXPECT_EQ(State(State::MergeInProgress{ours, theirs, {}}).sideCommit(false), theirs->objectName());
    // The pseudo-references have no object name.
    EXPECT_EQ(State().localGitPoint()->objectName(), "");
}

class RepositoryStateSidesGitTest : public tarn::test::MergeConflictFixture {};

TEST_F(RepositoryStateSidesGitTest, AMergeAndAnAppliedStash) {
    const std::string merged = makeConflict("merged", {"f.txt", "base\n", "ours\n", "theirs\n"});
    tarn::test::FakeRepositoryController merge(tarn::test::qs(merged));
    // The state is read from the status, so loading comes first, and a failed load ends the test
    // before merge.status is dereferenced.
    ASSERT_TRUE(merge.loadStatus());
    const RepositoryState& mergeState = merge.status->repositoryState();
    EXPECT_EQ(mergeState.kind(), State::Kind::mergeInProgress);
    EXPECT_EQ(mergeState.localGitPoint()->friendlyName(), "main");
    EXPECT_EQ(mergeState.remoteGitPoint()->friendlyName(), "theirs");

    const std::string stashed = init_repository("stashed");
    commit_file(stashed, "f.txt", "base\n", "base");
    write_file("stashed/f.txt", "stashed\n");
    git(stashed, {"stash", "-q"});
    // Both the stash and this commit change the single line of base, so applying the stash has to
    // conflict.
    commit_file(stashed, "f.txt", "committed\n", "change");
    // A nonzero exit code is the expected outcome here, so the result is inspected for it.
    EXPECT_NE(git_result(stashed, {"stash", "apply", "-q"}).exit_code, 0);
    tarn::test::FakeRepositoryController stash(tarn::test::qs(stashed));
    ASSERT_TRUE(stash.loadStatus());
    const RepositoryState& stashState = stash.status->repositoryState();
    // A conflicting stash leaves unmerged files but no merge under way, so the incoming side has
    // no reference and gets the name stash/patch.
    EXPECT_EQ(stashState.kind(), State::Kind::unmergedFiles);
    EXPECT_EQ(stashState.remoteGitPoint()->friendlyName(), "stash/patch");
    EXPECT_EQ(stashState.localGitPoint()->friendlyName(), "main");
}

} // namespace
