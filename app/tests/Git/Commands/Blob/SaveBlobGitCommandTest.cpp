/*
 * Checks how a file's version from a commit is saved to disk. The first test calls the low-level
 * write directly and shows which names it refuses and what permissions the new file gets. The
 * second goes through execute on a real repository and compares the saved bytes with git's blob.
 */
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "Git/Commands/Blob/SaveBlobGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Models/Sha.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace {

class SaveBlobGitCommandTest : public tarn::test::GitRunTest {};

TEST_F(SaveBlobGitCommandTest, NamesThatWouldLeaveTheFolderAreRefused) {
    const QString folder = qpath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link dangles on purpose: an existence check that follows links would report the name as
    // free, and a plain open for writing would then try to create the target.
    ASSERT_EQ(::symlink("/nonexistent-target", (path("out") + "/link").c_str()), 0);
    // Takes the name beforehand, so the later write of "data" has to fail and leave "first" in
    // place.
    ASSERT_TRUE(SaveBlobGitCommand::writeExclusive(folder, "taken", "first"));
    struct Case {
        const char* name;
        bool written;
    };
    for (const Case& c : std::vector<Case>{{"", false},
                                           {".", false},
                                           {"..", false},
                                           {"a/b", false},
                                           {"link", false},
                                           {"taken", false},
                                           {"fine.txt", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveBlobGitCommand::writeExclusive(folder, c.name, "data"), c.written);
    }
    // Nothing was written through the link or over the existing file.
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-target"));
    EXPECT_EQ(read_file("out/taken"), "first");
    EXPECT_EQ(read_file("out/fine.txt"), "data");
    struct stat status {};
    ASSERT_EQ(::stat((path("out") + "/fine.txt").c_str(), &status), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(SaveBlobGitCommandTest, SavesTheCommitsVersionIntoAFolderOfItsOwn) {
    const std::string repository = init_repository();
    const std::string first = commit_file(repository, "dir/notes.txt", "old\n", "first");
    commit_file(repository, "dir/notes.txt", "new\n", "second");
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    const Sha sha = Sha::parsing(std::string_view(first));
    const auto saved = SaveBlobGitCommand::execute(*module, sha.hexString(), "dir/notes.txt");
    ASSERT_TRUE(saved.has_value());
    // The same request twice must give two paths. As both keep the name "notes.txt", the
    // difference has to lie in the folder.
    const auto again = SaveBlobGitCommand::execute(*module, sha.hexString(), "dir/notes.txt");
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*saved, *again);
    for (const QString& file : {*saved, *again}) {
        EXPECT_EQ(QFileInfo(file).fileName(), "notes.txt");
        EXPECT_TRUE(file.startsWith(*privateTemporaryDirectory() + '/'));
        QFile content(file);
        ASSERT_TRUE(content.open(QIODevice::ReadOnly));
        // The newest commit holds "new\n" by now, so reading the working tree or HEAD would fail
        // here.
        EXPECT_EQ(content.readAll().toStdString(),
                  git(repository, {"cat-file", "blob", first + ":dir/notes.txt"}));
    }
    EXPECT_FALSE(SaveBlobGitCommand::execute(*module, sha.hexString(), "dir/..").has_value());
    EXPECT_FALSE(SaveBlobGitCommand::execute(*module, sha.hexString(), "missing.txt").has_value());
}

} // namespace
