// Writes inside a folder that someone else filled: folders on the way and the file itself are never
// followed through a symbolic link, a write replaces the file at once, a removal removes a link itself.

#include <filesystem>

#include <gtest/gtest.h>

#include "Extensions/Foundation/SafeFileWriter.h"
#include "GitFixture.h"

namespace {

class SafeFileWriterTest : public tarn::test::GitFixture {
protected:
    QString base() const { return QString::fromStdString(path("base")); }
};

TEST_F(SafeFileWriterTest, WritesThroughRealFoldersOnly) {
    std::filesystem::create_directories(path("base"));
    write_file("outside/file", "mine");
    write_file("target.txt", "keep");
    QString error;
    // Missing folders are made, an existing file replaced.
    ASSERT_TRUE(SafeFileWriter::write(base(), "a/b/file", "one", &error)) << error.toStdString();
    ASSERT_TRUE(SafeFileWriter::write(base(), "a/b/file", "two", &error)) << error.toStdString();
    EXPECT_EQ(read_file("base/a/b/file"), "two");
    EXPECT_EQ(std::filesystem::status(path("base/a/b/file")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    // A linked folder on the way is refused and nothing is written through it.
    std::filesystem::create_directory_symlink(path("outside"), path("base/link"));
    EXPECT_FALSE(SafeFileWriter::write(base(), "link/file", "evil", &error));
    EXPECT_TRUE(error.contains("link")) << error.toStdString();
    EXPECT_EQ(read_file("outside/file"), "mine");
    EXPECT_FALSE(SafeFileWriter::remove(base(), "link/file", &error));
    EXPECT_TRUE(std::filesystem::exists(path("outside/file")));
    // A link in the file's place is replaced by the file; its target stays as it was.
    std::filesystem::create_symlink(path("target.txt"), path("base/a/b/linked"));
    ASSERT_TRUE(SafeFileWriter::write(base(), "a/b/linked", "new", &error)) << error.toStdString();
    EXPECT_EQ(read_file("target.txt"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(path("base/a/b/linked")));
    // Removing a link removes the link; a missing file or folder is no failure.
    std::filesystem::create_symlink(path("target.txt"), path("base/a/b/other"));
    EXPECT_TRUE(SafeFileWriter::remove(base(), "a/b/other", &error));
    EXPECT_FALSE(std::filesystem::is_symlink(path("base/a/b/other")));
    EXPECT_EQ(read_file("target.txt"), "keep");
    EXPECT_TRUE(SafeFileWriter::remove(base(), "a/b/other", &error));
    EXPECT_TRUE(SafeFileWriter::remove(base(), "none/file", &error));
    // Nothing temporary is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("base/a/b")), {}), 2);
}

} // namespace
