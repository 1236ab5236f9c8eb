/*
 * Checks that saving a file as of some revision writes exactly the bytes git stores, or the real
 * content where git stores an LFS pointer. The first test sets up files that any text conversion
 * would damage, asks which revision to read for a deleted file, then saves each case beside the
 * repository and compares. The second covers a destination that can't be written, a missing path
 * and an option in place of a revision.
 */
#include <string>

#include <QFile>

#include <gtest/gtest.h>

#include "Git/Commands/Blob/SaveFileVersionGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace {

using Status = ChangedFile::Status;

class SaveFileVersionGitCommandTest : public tarn::test::GitRunTest {
protected:
    std::string bytesAt(const std::string& relative) {
        QFile file(qpath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
    }
};

TEST_F(SaveFileVersionGitCommandTest, SavedVersionsAreTheStoredBytes) {
    const std::string repository = init_repository();
    git(repository, {"lfs", "install", "--local"});
    // Tracking has to come before the add below: the filter runs when a file is staged, and
    // without it art.psd would be stored whole instead of as a pointer.
    git(repository, {"lfs", "track", "*.psd"});
    std::string binary(4096, '\0');
    // As 31 is odd, each run of 256 bytes holds every byte value once, zero, CR and LF included:
    // index 1 gives 31 and index 9 gives 279 - 256 = 23.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 31) % 256);
    const std::string design = "layered design \xff\x00 content\n" + std::string(300, 'x');
    // These bytes are no valid UTF-8 and mix CRLF with LF, so decoding the text or converting line
    // endings would show up as a difference.
    write_file("repo/latin1.txt", "na\xefve caf\xe9\r\nend\xa0\n");
    write_file("repo/data.bin", binary);
    write_file("repo/art.psd", design);
    write_file("repo/gone.txt", "was here\n");
    git(repository, {"add", "."});
    git(repository, {"commit", "--quiet", "-m", "files"});
    // After this second commit gone.txt exists in HEAD^ but no longer in HEAD.
    git(repository, {"rm", "--quiet", "gone.txt"});
    git(repository, {"commit", "--quiet", "-m", "remove"});
    const QString head = QString::fromStdString(git(repository, {"rev-parse", "HEAD"}).substr(0, 40));
    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));

    // A file that the commit deleted is read from its first parent.
    const ChangedFile deleted(std::nullopt, "gone.txt", Status::deleted, Status::none, false);
    const ChangedFile kept(std::nullopt, "data.bin", Status::modified, Status::none, false);
    EXPECT_EQ(SaveFileVersionGitCommand::revision(deleted, head), head + "^");
    EXPECT_EQ(SaveFileVersionGitCommand::revision(kept, head), head);

    const struct {
        std::string path;
        std::string revision;
        std::string expected;
    } cases[] = {
        {"latin1.txt", head.toStdString(), git(repository, {"cat-file", "blob", "HEAD:latin1.txt"})},
        {"data.bin", head.toStdString(), git(repository, {"cat-file", "blob", "HEAD:data.bin"})},
        {"gone.txt", head.toStdString() + "^", git(repository, {"cat-file", "blob", "HEAD^:gone.txt"})},
        // An LFS file is saved as the object's content, not as its pointer.
        {"art.psd", head.toStdString(), design},
    };
    for (const auto& entry : cases) {
        JobMonitor monitor;
        const std::string destination = "saved-" + entry.path;
        const GitResult<> saved = SaveFileVersionGitCommand::execute(
            *gitModule, QString::fromStdString(entry.revision), QString::fromStdString(entry.path),
            qpath(destination), monitor);
        ASSERT_TRUE(saved.has_value()) << entry.path << ": " << saved.error().description().toStdString();
        EXPECT_EQ(bytesAt(destination), entry.expected) << entry.path;
    }
    // Confirms through git's own filters that the pointer leads to this content, so the LFS case
    // above rests on a working setup.
    EXPECT_EQ(git(repository, {"cat-file", "--filters", "HEAD:art.psd"}), design);
    ASSERT_TRUE(SaveFileVersionGitCommand::read(*gitModule, head, "art.psd")->lfsPointer.has_value());
    EXPECT_FALSE(SaveFileVersionGitCommand::read(*gitModule, head, "data.bin")->lfsPointer.has_value());
}

TEST_F(SaveFileVersionGitCommandTest, AFailedReadOrWriteIsReported) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "text\n", "one");
    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));
    JobMonitor monitor;
    // The parent folder doesn't exist and isn't created by the save; the error must name the
    // destination.
    const GitResult<> unwritable = SaveFileVersionGitCommand::execute(*gitModule, "HEAD", "a.txt",
                                                                      qpath("no/such/folder/a.txt"), monitor);
    ASSERT_FALSE(unwritable.has_value());
    EXPECT_TRUE(unwritable.error().description().contains(qpath("no/such/folder/a.txt")))
        << unwritable.error().description().toStdString();
    EXPECT_FALSE(
        SaveFileVersionGitCommand::execute(*gitModule, "HEAD", "missing.txt", qpath("m.txt"), monitor));
    // A revision that looks like an option has to fail, not reach git as a request to write a
    // file.
    EXPECT_FALSE(
        SaveFileVersionGitCommand::execute(*gitModule, "--output=x", "a.txt", qpath("o.txt"), monitor));
    // A failed read must not leave an empty or partial file at the destination.
    EXPECT_FALSE(QFile::exists(qpath("m.txt")));
    EXPECT_FALSE(QFile::exists(qpath("o.txt")));
}

} // namespace
