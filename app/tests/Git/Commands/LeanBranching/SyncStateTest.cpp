// The sync state directory and the reading of its next step.

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/LeanBranching/SyncState.h"
#include "OperationTestSupport.h"

namespace {

using tarn::test::OperationTest;

// A sign before the digits is accepted, so "+3" is step 3 and "-0" step 0. Whitespace is not, even
// a final newline, and a number must also name a step: "7" and "-1" parse but do not.
TEST(SyncStateParseTest, NextStepIsADecimalStepNumber) {
    const std::vector<std::pair<const char*, std::optional<SyncStep>>> cases = {
        {"0", SyncStep::stash},  {"+3", SyncStep::moveUpstream}, {"5", SyncStep::applyStash},
        {"-0", SyncStep::stash}, {"3\n", std::nullopt},          {" 3", std::nullopt},
        {"7", std::nullopt},     {"-1", std::nullopt},           {"", std::nullopt},
        {"+", std::nullopt},     {"2a", std::nullopt},
    };
    for (const auto& [text, step] : cases)
        EXPECT_EQ(SyncState::parseStep(QString::fromLatin1(text)), step) << '"' << text << '"';
}

class SyncStateTest : public OperationTest {};

TEST_F(SyncStateTest, FilesLiveInTheWorktreesOwnGitDirectory) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    // Git keeps a linked worktree's own data under "repo/.git/worktrees/linked", so two worktrees
    // can each have a sync of their own.
    git("repo", {"worktree", "add", "--quiet", "-b", "other", path("linked")});
    const auto main = open("repo");
    const auto linked = open("linked");

    ASSERT_FALSE(SyncState::exists(*linked));
    ASSERT_TRUE(SyncState::create(*linked));
    ASSERT_TRUE(SyncState::create(*linked)) << "an existing directory is fine";
    // Text of several lines must come back unchanged.
    SyncState::write(*linked, SyncFile::upstreamPosition, QStringLiteral("0\n0"));
    SyncState::setNextStep(*linked, SyncStep::moveUpstream);
    EXPECT_TRUE(SyncState::exists(*linked));
    EXPECT_FALSE(SyncState::exists(*main));
    EXPECT_TRUE(QFileInfo(QDir(*linked->worktreeGitDir()).filePath("tarn/sync/upstream-position")).isFile());
    // Written without a newline, as the parser would refuse "3\n".
    EXPECT_EQ(read_file("repo/.git/worktrees/linked/tarn/sync/next-step"), "3");
    EXPECT_EQ(SyncState::read(*linked, SyncFile::upstreamPosition), QStringLiteral("0\n0"));
    EXPECT_EQ(SyncState::read(*linked, SyncFile::stash), std::nullopt);
    EXPECT_EQ(SyncState::nextStep(*linked), SyncStep::moveUpstream);

    // The byte 0xff does not occur in UTF-8. Such a file reads like a missing one instead of
    // giving a damaged branch name.
    write_file("repo/.git/worktrees/linked/tarn/sync/orig", std::string("\xff\xfe", 2));
    EXPECT_EQ(SyncState::read(*linked, SyncFile::orig), std::nullopt) << "not UTF-8";

    SyncState::remove(*linked);
    EXPECT_FALSE(SyncState::exists(*linked));
    // Removing a state that is already gone must do no harm.
    SyncState::remove(*linked);
}

} // namespace
