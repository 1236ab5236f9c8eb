#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Git/Commands/Patch/ApplyPatchGitCommand.h"
#include "Git/Commands/Patch/ExportPatchGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class PatchRepositoryTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository();
        base_ = commit_file(repo_, "a.txt", "a\n", "base");
        git(root(), {"clone", "-q", repo_, path("clean")});
        // Latin-1 bytes that are not valid UTF-8 must reach the file unchanged.
        first_ = commit_file(repo_, "latin.txt", std::string("caf\xe9\n"), "latin-1 content");
        second_ = commit_file(repo_, "b.txt", "b\n", "second");
        gitModule_ = open();
    }

    std::string repo_, base_, first_, second_;
    std::shared_ptr<const GitModule> gitModule_;
};

TEST_F(PatchRepositoryTest, ExportedRangeAppliesOnACleanCloneByteForByte) {
    const QString file = qpath("range.patch");
    const auto result =
        ExportPatchGitCommand::execute(*gitModule_, Sha::parsing(second_), Sha::parsing(first_), file, false);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(read_file("range.patch"), git(repo_, {"format-patch", "--stdout", first_ + "~.." + second_}));
    git(path("clean"), {"am", "-q", path("range.patch")});
    EXPECT_EQ(read_file("clean/latin.txt"), std::string("caf\xe9\n"));
    EXPECT_EQ(git(path("clean"), {"log", "--format=%s", "-2"}), "second\nlatin-1 content\n");
}

TEST_F(PatchRepositoryTest, ExportOfOneCommitAndOfAStash) {
    ASSERT_TRUE(ExportPatchGitCommand::execute(*gitModule_, Sha::parsing(first_), std::nullopt,
                                               qpath("one.patch"), false)
                    .has_value());
    EXPECT_EQ(read_file("one.patch"), git(repo_, {"format-patch", "--stdout", "-1", first_}));

    write_file("repo/a.txt", "changed\n");
    write_file("repo/untracked.txt", "new\n");
    git(repo_, {"stash", "push", "-q", "--include-untracked"});
    const std::string stash = trimmed(git(repo_, {"rev-parse", "stash@{0}"}));
    ASSERT_TRUE(ExportPatchGitCommand::execute(*gitModule_, Sha::parsing(stash), Sha::parsing(first_),
                                               qpath("stash.patch"), true)
                    .has_value());
    const std::string patch = read_file("stash.patch");
    EXPECT_NE(patch.find("+changed"), std::string::npos);
    EXPECT_NE(patch.find("untracked.txt"), std::string::npos);
}

// An exported patch is the user's file: a new one gets the mode the umask leaves of 0666, as one that
// git itself writes would, not the owner-only mode of the application's own files.
TEST_F(PatchRepositoryTest, AnExportedPatchGetsTheModeOfAUsersFile) {
    const mode_t previous = ::umask(022);
    const auto result = ExportPatchGitCommand::execute(*gitModule_, Sha::parsing(first_), std::nullopt,
                                                       qpath("shared.patch"), false);
    ::umask(previous);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(path("shared.patch").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, mode_t(0644));
}

TEST_F(PatchRepositoryTest, AFailedExportWritesNothing) {
    write_file("kept.patch", "old\n");
    const auto result = ExportPatchGitCommand::execute(*gitModule_, Sha::parsing(std::string(40, '1')),
                                                       std::nullopt, qpath("kept.patch"), false);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(read_file("kept.patch"), "old\n");
}

TEST_F(PatchRepositoryTest, ApplyFromFileAndFromMemory) {
    const std::string firstPatch = git(repo_, {"format-patch", "--stdout", "-1", first_});
    const std::string secondPatch = git(repo_, {"format-patch", "--stdout", "-1", second_});
    write_file("first.patch", firstPatch);
    const auto clean = open("clean");

    const auto fromFile = JobMonitor::create();
    ASSERT_TRUE(
        ApplyPatchGitCommand::execute(*clean, qpath("first.patch"), std::nullopt, *fromFile).has_value());
    EXPECT_EQ(fromFile->state(), JobMonitorState::succeeded);
    EXPECT_EQ(fromFile->progressMessage().value_or(QString()), QStringLiteral("Applied"));
    EXPECT_EQ(fromFile->output().indexOf("gpg"), -1);

    const auto fromMemory = JobMonitor::create();
    const QByteArray bytes = QByteArray::fromStdString(secondPatch);
    ASSERT_TRUE(ApplyPatchGitCommand::execute(*clean, bytes, std::nullopt, *fromMemory).has_value());
    EXPECT_EQ(git(path("clean"), {"log", "--format=%s", "-3"}), "second\nlatin-1 content\nbase\n");
    EXPECT_EQ(read_file("clean/latin.txt"), std::string("caf\xe9\n"));

    const auto again = JobMonitor::create();
    const auto failed =
        ApplyPatchGitCommand::execute(*clean, QByteArray("this is no patch\n"), std::nullopt, *again);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(again->state(), JobMonitorState::failed);
    EXPECT_EQ(again->progressMessage().value_or(QString()), QStringLiteral("Cannot apply patch"));
    EXPECT_EQ(again->progress().value_or(0), 100.0);
}

} // namespace
