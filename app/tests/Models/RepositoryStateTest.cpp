#include "Models/RepositoryState.h"
#include "Models/RepositoryStatus.h"

#include <gtest/gtest.h>

namespace {

using Status = ChangedFile::Status;
using State = RepositoryState;

std::shared_ptr<const ChangedFile> file(const QString& path, Status index, Status worktree,
                                        bool isSubmodule = false) {
    return std::make_shared<const ChangedFile>(std::nullopt, path, index, worktree, isSubmodule);
}

std::shared_ptr<const Reference> branch(OidHandle handle, const QString& name, bool active) {
    return std::make_shared<const LocalBranch>(handle, "refs/heads/" + name, name, QDateTime(), active,
                                               std::nullopt);
}

const Sha kOne{1, 2, 3, 4, 5};
const Sha kTwo{1, 2, 3, 4, 6};

TEST(RepositoryStateTest, EveryCaseButBisectEqualsItselfAndNoOtherCase) {
    const auto main = branch(1, "main", true);
    const auto topic =
        std::make_shared<const Reference>(2, "refs/remotes/origin/topic", "origin/topic", QDateTime());
    const State::ChangedFiles files = {file("a", Status::unmerged, Status::unmerged)};
    const std::vector<State> states = {
        State::MergeInProgress{main, topic, files},
        State::RebaseInProgress{main, topic, kOne, 1, 3, files, false, std::nullopt, false},
        State::CherryPickInProgress{main, topic, files, 0},
        State::RevertInProgress{kOne, files},
        State::SquashInProgress{files},
        State::UnmergedFiles{main, files},
        State::BisectInProgress{main, kOne, true, false},
        State::AmInProgress{main, 0, 2, files},
        State(),
        State::SequencerInProgress{},
    };
    for (size_t left = 0; left < states.size(); ++left) {
        EXPECT_EQ(static_cast<size_t>(states[left].kind()), left);
        for (size_t right = 0; right < states.size(); ++right)
            EXPECT_EQ(states[left] == states[right], left == right) << left << " " << right;
    }
    EXPECT_EQ(states[8].kind(), State::Kind::ok);
    EXPECT_EQ(states[3].unmergedFiles().size(), 1u);
    EXPECT_TRUE(states[6].unmergedFiles().empty());
}

TEST(RepositoryStateTest, FieldsDecideEqualityWithReferencesAndFilesByValue) {
    const State::ChangedFiles ab = {file("a", Status::unmerged, Status::unmerged),
                                    file("b", Status::added, Status::added)};
    const State::ChangedFiles ba = {ab[1], ab[0]};
    const State::ChangedFiles abCopy = {file("a", Status::unmerged, Status::unmerged),
                                        file("b", Status::added, Status::added)};
    const auto main = branch(1, "main", true);
    const auto topic = branch(2, "topic", false);

    // New objects with equal contents are equal; the order of the files counts.
    EXPECT_EQ(State(State::MergeInProgress{main, topic, ab}),
              State(State::MergeInProgress{branch(1, "main", true), branch(2, "topic", false), abCopy}));
    EXPECT_NE(State(State::MergeInProgress{main, topic, ab}), State(State::MergeInProgress{main, topic, ba}));
    EXPECT_NE(State(State::MergeInProgress{main, topic, ab}), State(State::MergeInProgress{main, topic, {}}));
    // A local branch that is no longer active is another reference.
    EXPECT_NE(State(State::UnmergedFiles{main, ab}),
              State(State::UnmergedFiles{branch(1, "main", false), ab}));

    const State::RebaseInProgress rebase{main, topic, kOne, 2, 5, ab, false, std::nullopt, false};
    State::RebaseInProgress amending = rebase;
    amending.amendSha = kOne;
    State::RebaseInProgress otherActive = rebase;
    otherActive.activeSha = kTwo;
    State::RebaseInProgress amended = amending;
    amended.amended = true;
    EXPECT_NE(State(rebase), State(amending));
    EXPECT_NE(State(rebase), State(otherActive));
    EXPECT_NE(State(amending), State(amended));
    // What a sequence of picks has left is part of its state.
    EXPECT_NE(State(State::CherryPickInProgress{main, topic, ab, 1}),
              State(State::CherryPickInProgress{main, topic, ab, 2}));
    EXPECT_NE(State(State::SequencerInProgress{1}), State(State::SequencerInProgress{}));
    EXPECT_EQ(State(rebase), State(State::RebaseInProgress(rebase)));
    EXPECT_NE(State(State::RevertInProgress{kOne, ab}), State(State::RevertInProgress{kTwo, ab}));
}

TEST(RepositoryStatusTest, TrackedChangesLeaveOutSubmodulesUntrackedAndIgnoredFiles) {
    struct Case {
        const char* name;
        RepositoryStatus::ChangedFiles staged;
        RepositoryStatus::ChangedFiles unstaged;
        bool tracked;
    };
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"submodule only", {}, {file("lib", Status::none, Status::modified, true)}, false},
        {"staged submodule", {file("lib", Status::modified, Status::none, true)}, {}, false},
        {"untracked", {}, {file("new", Status::untracked, Status::untracked)}, false},
        {"ignored", {}, {file("build", Status::ignored, Status::ignored)}, false},
        {"staged file", {file("a", Status::added, Status::none)}, {}, true},
        {"unstaged file", {}, {file("a", Status::none, Status::modified)}, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const RepositoryStatus status(State(), entry.staged, entry.unstaged,
                                      ChangedFile::changedFilesCount(entry.staged, entry.unstaged));
        EXPECT_EQ(status.hasTrackedChanges(), entry.tracked);
    }
}

} // namespace
