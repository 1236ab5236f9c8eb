/*
 * Runs the external diff command with a recording tool and checks which files that tool was given.
 * The fixture builds three commits, and run() executes one target, waits for the tool's record and
 * returns the remote and local paths from it. The tests compare the contents of those files with
 * git show, the names of the temporary folders with the versions they stand for, and the result
 * for versions that git cannot deliver.
 */
#include <filesystem>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Commands/OpenExternalDiff.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "ToolEnvironment.h"

namespace {

using Status = ChangedFile::Status;
using Version = OpenExternalDiff::Version;

// Reads the file as raw bytes. A file that cannot be opened gives a text with its path, so a
// failed comparison names it instead of looking like an empty file.
std::string bytesOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable " + path + ">";
}

// The history is: a.txt alone, then a.txt changed with old.txt added, then a.txt changed with
// old.txt renamed to "new name.txt".
class OpenExternalDiffTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        // The byte E9 followed by a space is not valid UTF-8, so a copy that was decoded and
        // encoded again on its way would differ from git's bytes.
        first_ = commit_file(repository_, "a.txt", "caf\xe9 one\n", "one");
        write_file("repo/old.txt", "moved text\nline\n");
        git(repository_, {"add", "old.txt"});
        commit_file(repository_, "a.txt", "caf\xe9 two\n", "two");
        // git ends its output with a line feed; the first 40 characters are the hash alone.
        second_ = git(repository_, {"rev-parse", "HEAD"}).substr(0, 40);
        // The content stays the same, so git sees a plain rename, and the space in the new name
        // tests the passing of paths.
        git(repository_, {"mv", "old.txt", "new name.txt"});
        third_ = commit_file(repository_, "a.txt", "three\n", "three");
        gitModule_ = *OpenRepositoryGitCommand::execute(qpath("repo"));
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(path("env"));
    }
    void TearDown() override {
        // The tool environment was created inside the test's folder, so it goes before the base
        // class clears up.
        tools_.reset();
        GitRunTest::TearDown();
    }

    // The remote and local files the tool was given.
    std::pair<std::string, std::string> run(const OpenExternalDiff::ExternalDiffTarget& target,
                                            const GitModule& gitModule) {
        const tarn::test::ToolEnvironment& environment = *tools_;
        const std::string record = path("tool.args");
        // Without this the wait below would find the record of the previous run and return its
        // paths.
        std::filesystem::remove(record);
        // The recorder writes its working directory and then its arguments, one per line. With
        // $REMOTE before $LOCAL, the second line is the remote file and the third the local one.
        const MergeTool tool = MergeTool::custom(
            QString::fromStdString(environment.recorder(path("diff-tool"), record)), {"$REMOTE", "$LOCAL"});
        JobMonitor monitor;
        const GitResult<> result = OpenExternalDiff::execute(monitor, target, gitModule, tool);
        // Failures come back as texts in angle brackets, because a helper that returns a value
        // cannot use ASSERT. No real path looks like them.
        if (!result)
            return {"<failed: " + result.error().description().toStdString() + ">", ""};
        // The tool is a process of its own and may write its record after execute() has returned.
        if (!tarn::test::eventually([&] { return std::filesystem::exists(record); }))
            return {"<not started>", ""};
        std::istringstream lines(read_file("tool.args"));
        std::string cwd, remote, local;
        std::getline(lines, cwd);
        std::getline(lines, remote);
        std::getline(lines, local);
        return {remote, local};
    }
    // Takes git's object names: "HEAD:a.txt" is the file in a commit, ":a.txt" the one in the
    // index.
    std::string show(const std::string& object) { return git(repository_, {"show", object}); }

    std::string repository_;
    std::string first_;
    std::string second_;
    std::string third_;
    std::shared_ptr<const GitModule> gitModule_;
    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
};

TEST_F(OpenExternalDiffTest, TheToolGetsCopiesOfTheVersions) {
    const ChangedFile inCommit(std::nullopt, "a.txt", Status::modified, Status::none, false);
    const ChangedFile renamed("old.txt", "new name.txt", Status::renamed, Status::none, false);
    const ChangedFile staged(std::nullopt, "a.txt", Status::modified, Status::none, false);
    const ChangedFile unstaged(std::nullopt, "a.txt", Status::none, Status::modified, false);
    const std::string workingFile = path("repo/a.txt");

    // After these steps HEAD holds "three", the index "staged" and the working tree a third text,
    // so a mix-up of versions cannot go unnoticed.
    write_file("repo/a.txt", "staged\n");
    git(repository_, {"add", "a.txt"});
    write_file("repo/a.txt", "in the working tree\n");

    // The remote is the older side. Without a second revision a commit is compared with its
    // parent: second_ against first_. With one given, third_ is compared with first_ directly. A
    // renamed file is looked up under its old name on the older side. The flag of
    // WorkingDirectoryAndHead moves the older side of a staged file from HEAD to HEAD~, and an
    // unstaged file is compared with the index.
    const struct {
        OpenExternalDiff::ExternalDiffTarget target;
        std::string remote;
        std::optional<std::string> local; // the version shown by git, none for the working-tree file
    } cases[] = {
        {OpenExternalDiff::Revisions{QString::fromStdString(second_), std::nullopt, inCommit},
         first_ + ":a.txt", second_ + ":a.txt"},
        {OpenExternalDiff::Revisions{QString::fromStdString(third_), QString::fromStdString(first_),
                                     inCommit},
         first_ + ":a.txt", third_ + ":a.txt"},
        {OpenExternalDiff::Revisions{QString::fromStdString(third_), std::nullopt, renamed},
         second_ + ":old.txt", third_ + ":new name.txt"},
        {OpenExternalDiff::WorkingDirectoryAndHead{staged, false}, "HEAD:a.txt", ":a.txt"},
        {OpenExternalDiff::WorkingDirectoryAndHead{staged, true}, "HEAD~:a.txt", ":a.txt"},
        {OpenExternalDiff::WorkingDirectoryAndHead{unstaged, false}, ":a.txt", std::nullopt},
        {OpenExternalDiff::WorkingDirectoryAndSha{unstaged, QString::fromStdString(first_)},
         first_ + ":a.txt", std::nullopt},
    };
    for (const auto& entry : cases) {
        const auto [remote, local] = run(entry.target, *gitModule_);
        EXPECT_EQ(bytesOf(remote), show(entry.remote)) << entry.remote;
        // For the working-tree side the tool must get the file itself and not a copy, so there the
        // path is compared and not the content.
        if (entry.local)
            EXPECT_EQ(bytesOf(local), show(*entry.local)) << *entry.local;
        else
            EXPECT_EQ(local, workingFile) << entry.remote;
        // Copies are in the private temporary folder, never in the working tree.
        EXPECT_TRUE(QString::fromStdString(remote).startsWith(*privateTemporaryDirectory() + '/')) << remote;
        EXPECT_TRUE(QFileInfo(QString::fromStdString(remote)).isFile()) << remote;
    }

    // The older copy of a commit without src lies in a folder named after the commit and "~", keeping the
    // file's relative path.
    const auto [olderOfThird, newerOfThird] =
        run(OpenExternalDiff::Revisions{QString::fromStdString(third_), std::nullopt, renamed}, *gitModule_);
    // The folder is named after the commit with "~" although the content is that of second_, so
    // the parent's hash does not appear in it.
    EXPECT_EQ(QFileInfo(QString::fromStdString(olderOfThird)).dir().dirName().toStdString(), third_ + "~");
    EXPECT_EQ(QFileInfo(QString::fromStdString(newerOfThird)).fileName(), "new name.txt");
}

TEST_F(OpenExternalDiffTest, FoldersAreOnePerRepositoryAndVersion) {
    const Version atFirst{Version::Kind::revision, QString::fromStdString(first_), "a.txt"};
    // The repository has no such branch: the folder's name is made from the text alone. The slash
    // is escaped so that the revision stays one folder and does not become two.
    const Version branch{Version::Kind::revision, "feature/x~", "a.txt"};
    const Version index{Version::Kind::index, {}, "a.txt"};
    init_repository("other");
    const auto other = *OpenRepositoryGitCommand::execute(qpath("other"));

    const auto folder = OpenExternalDiff::temporaryFolder(*gitModule_, atFirst);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(QFileInfo(*folder).fileName().toStdString(), first_);
    // Asking again gives the same folder, so the name holds nothing random.
    EXPECT_EQ(OpenExternalDiff::temporaryFolder(*gitModule_, atFirst), folder);
    // The same revision text in another repository must lead elsewhere, or the copies of the two
    // would overwrite each other.
    EXPECT_NE(OpenExternalDiff::temporaryFolder(*other, atFirst), folder);
    EXPECT_EQ(QFileInfo(*OpenExternalDiff::temporaryFolder(*gitModule_, branch)).fileName(), "feature%2Fx~");
    EXPECT_EQ(QFileInfo(*OpenExternalDiff::temporaryFolder(*gitModule_, index)).fileName(), "staged");
    // The working tree's file is handed over as it is, so there is no folder for copies of it.
    EXPECT_EQ(OpenExternalDiff::temporaryFolder(*gitModule_, {Version::Kind::workingTree, {}, "a.txt"}),
              std::nullopt);
}

// Covers a path that the commit lacks, a revision that does not exist, and a path found neither in
// the index nor in HEAD.
TEST_F(OpenExternalDiffTest, AVersionGitCannotGiveStartsNoTool) {
    const ChangedFile missing(std::nullopt, "missing.txt", Status::modified, Status::none, false);
    const ChangedFile file(std::nullopt, "a.txt", Status::modified, Status::none, false);
    for (const OpenExternalDiff::ExternalDiffTarget& target :
         std::vector<OpenExternalDiff::ExternalDiffTarget>{
             OpenExternalDiff::Revisions{QString::fromStdString(second_), std::nullopt, missing},
             OpenExternalDiff::Revisions{"no-such-revision", std::nullopt, file},
             OpenExternalDiff::WorkingDirectoryAndHead{missing, false}}) {
        const auto [remote, local] = run(target, *gitModule_);
        // rfind with position 0 tests for a prefix. The text for a tool that was not started
        // begins differently, so execute() itself has to report the failure.
        EXPECT_EQ(remote.rfind("<failed", 0), 0u) << remote;
    }
}

} // namespace
