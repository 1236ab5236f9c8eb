/*
 * Stashes a hand-picked list of changed files through StashFilesGitCommand and compares what git
 * reports afterwards with exact expected text. The fixture builds a repository with one base
 * commit and opens it as a module; each test then edits the working tree, describes the chosen
 * files with file(), runs the command and reads the outcome back through plain git calls. The
 * descriptions are written by hand, so the statuses passed to file() have to agree with what the
 * earlier steps left in the index and on disk.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Stashes/StashFilesGitCommand.h"
#include "GitRunSupport.h"

namespace {

using Status = ChangedFile::Status;

// Takes the index status before the worktree status, the same order as the two columns of git's
// porcelain status. oldPath is given for a rename and otherwise stays empty.
std::shared_ptr<const ChangedFile> file(const QString& path, Status index, Status worktree,
                                        std::optional<QString> oldPath = std::nullopt) {
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, index, worktree, false);
}

class StashFilesGitCommandTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        // Read as a pattern, star*.txt would match starry.txt too, so this pair shows whether
        // paths are taken literally. The space in "old name.txt" checks that a path reaches git as
        // one argument.
        for (const char* name : {"star*.txt", "starry.txt", "gone.txt", "old name.txt"})
            write_file(std::string("repo/") + name, std::string(name) + "\n");
        git(repository_, {"add", "."});
        // git stash refuses to run in a repository without a commit, so this one has to exist
        // before a test stashes.
        git(repository_, {"commit", "--quiet", "-m", "base"});
        gitModule_ = *OpenRepositoryGitCommand::execute(qpath("repo"));
    }

    std::string repository_;
    std::shared_ptr<const GitModule> gitModule_;
};

TEST_F(StashFilesGitCommandTest, StashesExactlyTheSelectedFiles) {
    write_file("repo/star*.txt", "changed\n");
    write_file("repo/starry.txt", "changed too\n");
    write_file("repo/new file.txt", "new\n");
    // --cached takes the file out of the index only. It has to go from disk as well, or git would
    // list it as untracked beside the staged deletion.
    git(repository_, {"rm", "--quiet", "--cached", "gone.txt"});
    QFile::remove(qpath("repo/gone.txt"));
    git(repository_, {"mv", "old name.txt", "new name.txt"});

    JobMonitor monitor;
    const GitResult<> result =
        StashFilesGitCommand::execute(
            *gitModule_, QString("my \"quoted\" message"),
            {file("star*.txt", Status::none, Status::modified),
             file("new file.txt", Status::untracked, Status::untracked),
             file("gone.txt", Status::deleted, Status::none),
             file("new name.txt", Status::renamed, Status::none, QString("old name.txt"))},
            &monitor)
            .result;
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();

    // Only the unselected file is still changed; the glob-like name matched itself alone.
    EXPECT_EQ(git(repository_, {"status", "--porcelain", "--untracked-files=all"}), " M starry.txt\n");
    // With --no-renames the rename shows as one added and one deleted path. stash@{0}^1 is the
    // commit the stash was made on, so the diff lists the tracked changes and "new file.txt" is
    // absent from it.
    EXPECT_EQ(git(repository_, {"diff", "--no-renames", "--name-status", "stash@{0}^1", "stash@{0}"}),
              "D\tgone.txt\nA\tnew name.txt\nD\told name.txt\nM\tstar*.txt\n");
    // The new file is in the stash's tree of untracked files, never in its index.
    EXPECT_EQ(git(repository_, {"ls-tree", "--name-only", "stash@{0}^3"}), "new file.txt\n");
    // git itself puts the branch in front of a given message; the quotes inside the message have
    // to arrive unchanged.
    EXPECT_EQ(git(repository_, {"log", "-1", "--format=%s", "stash@{0}"}),
              "On main: my \"quoted\" message\n");
    EXPECT_FALSE(monitor.output().contains("git add")) << monitor.output().toStdString();
    EXPECT_TRUE(monitor.output().contains("$ git reset -q --no-refresh")) << monitor.output().toStdString();
}

// Applying a stash of chosen files brings new files back as they were: untracked stays untracked and
// ignored stays ignored, nothing comes back staged.
TEST_F(StashFilesGitCommandTest, NewAndIgnoredFilesComeBackAsTheyWere) {
    write_file("repo/.gitignore", "*.log\n");
    // Committed so that .gitignore itself does not show up in the status texts compared below.
    git(repository_, {"add", ".gitignore"});
    git(repository_, {"commit", "--quiet", "-m", "ignore logs"});
    write_file("repo/starry.txt", "changed\n");
    write_file("repo/new.txt", "new\n");
    write_file("repo/other.txt", "not chosen\n");
    write_file("repo/build.log", "ignored\n");
    // Porcelain status lists tracked changes first, then untracked files, then ignored ones, so
    // the order of these entries matters for the comparison.
    const std::string everything = " M starry.txt\n?? new.txt\n?? other.txt\n!! build.log\n";
    const struct {
        const char* name;
        std::vector<std::shared_ptr<const ChangedFile>> files;
        const char* stashed;
    } cases[] = {
        {"untracked and modified",
         {file("new.txt", Status::untracked, Status::untracked),
          file("starry.txt", Status::none, Status::modified)},
         "?? other.txt\n!! build.log\n"},
        {"ignored",
         {file("build.log", Status::ignored, Status::ignored)},
         " M starry.txt\n?? new.txt\n?? other.txt\n"},
    };
    const std::vector<std::string> status{"status", "--porcelain", "--untracked-files=all", "--ignored"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one repository, so the second can start only if the pop of the first
        // brought everything back; the assertion stops the test otherwise.
        ASSERT_EQ(git(repository_, status), everything);
        const GitResult<> result = StashFilesGitCommand::execute(*gitModule_, std::nullopt, c.files).result;
        ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
        EXPECT_EQ(git(repository_, status), c.stashed);
        // The pop also drops the stash, which leaves the list empty for the next case.
        git(repository_, {"stash", "pop", "--quiet"});
        EXPECT_EQ(git(repository_, status), everything);
    }
}

TEST_F(StashFilesGitCommandTest, ModifiedFilesOnlyAndLockedIndex) {
    write_file("repo/star*.txt", "changed\n");
    JobMonitor monitor;
    ASSERT_TRUE(StashFilesGitCommand::execute(*gitModule_, std::nullopt,
                                              {file("star*.txt", Status::none, Status::modified)}, &monitor)
                    .result.has_value());
    // With only tracked modifications chosen, neither of the two commands shows up; the reset was
    // expected above, where an untracked file was in the list.
    EXPECT_FALSE(monitor.output().contains("git add"));
    EXPECT_FALSE(monitor.output().contains("git reset"));
    EXPECT_EQ(git(repository_, {"status", "--porcelain"}), "");

    write_file("repo/new.txt", "new\n");
    // git creates this file exclusively before it writes the index, so its presence makes the next
    // write fail. It is placed after the first stash, which still had to succeed.
    write_file("repo/.git/index.lock", "");
    const GitResult<> locked =
        StashFilesGitCommand::execute(*gitModule_, std::nullopt,
                                      {file("new.txt", Status::untracked, Status::untracked)})
            .result;
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(locked.error().is(ResultError::Kind::repositoryIsLocked))
        << locked.error().description().toStdString();
}

// An empty list is refused and nothing is stashed: git's own "stash push" without paths would take
// everything.
TEST_F(StashFilesGitCommandTest, NoFilesIsRefused) {
    write_file("repo/starry.txt", "changed\n");
    const GitResult<> result = StashFilesGitCommand::execute(*gitModule_, std::nullopt, {}).result;
    EXPECT_FALSE(result);
    EXPECT_EQ(git(repository_, {"stash", "list"}), "");
    EXPECT_EQ(git(repository_, {"status", "--porcelain"}), " M starry.txt\n");
}

} // namespace
