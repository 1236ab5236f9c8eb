/*
 * Checks where application files are kept and how paths, sizes and contents are read from the file
 * system. The tests of the application folder work in an isolated profile and the others in
 * temporary directories, with real files, folders and a FIFO, so each failure is one the system
 * itself reports.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "IsolatedProfile.h"

namespace {

// The file is closed when the function returns, which writes out the buffered content, so the
// caller can read it straight away.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileManagerExtensionsTest, ApplicationSupportFilesLieInTheDataFolderWhichIsCreated) {
    tarn::test::IsolatedProfile profile;
    const QString folder = profile.folder("data") + "/Tarn";
    EXPECT_EQ(FileManager::tarnApplicationSupportDirectory(), folder);
    // Asking for the folder's path does not create it; asking for a file in it does, as the last
    // check shows.
    EXPECT_FALSE(QDir(folder).exists());

    const struct {
        ApplicationSupportFile file;
        const char* name;
    } cases[] = {
        {ApplicationSupportFile::accounts, "accounts.json"},
        {ApplicationSupportFile::legacyRepositories, "repositories.json"},
        {ApplicationSupportFile::repositories, "repositories.toml"},
        {ApplicationSupportFile::session, "session.json"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(FileManager::applicationSupportUrl(entry.file), folder + "/" + entry.name) << entry.name;
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(FileManagerExtensionsTest, AFileInPlaceOfTheFolderGivesNothingAndIsLogged) {
    tarn::test::IsolatedProfile profile;
    // The file takes the name the folder needs, so creating the folder has to fail.
    writeFile(profile.folder("data") + "/Tarn", "not a folder");
    // Set up before the call, so that the message is caught when it is logged.
    tarn::test::LogCapture log;
    EXPECT_EQ(FileManager::applicationSupportUrl(ApplicationSupportFile::repositories), std::nullopt);
    const auto lines = log.linesContaining("createDirectory failed: ");
    // Stops the test if there is no line, as the next check reads the first one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
}

TEST(FileManagerExtensionsTest, NearestExistingDirectoryIsAStrictAncestor) {
    QTemporaryDir folder;
    // The canonical path is used so that the comparisons hold even if the temporary folder lies
    // behind a symbolic link.
    const QString a = QDir(folder.path()).canonicalPath() + "/a";
    ASSERT_TRUE(QDir().mkpath(a));
    // Neither c nor b exists, so the search climbs two levels to a.
    EXPECT_EQ(FileManager::nearestExistingDirectory(a + "/b/c"), a);
    ASSERT_TRUE(QDir().mkpath(a + "/b"));
    // The folder asked about is never its own answer.
    EXPECT_EQ(FileManager::nearestExistingDirectory(a + "/b"), a);
    // A trailing slash must not count as a level of its own, or the parent of "b/" would be b
    // itself.
    EXPECT_EQ(FileManager::nearestExistingDirectory(a + "/b/"), a);
    // A file on the way is no folder.
    writeFile(a + "/file", "x");
    EXPECT_EQ(FileManager::nearestExistingDirectory(a + "/file/inner"), a);
    // The root has no ancestor, so it is the one folder that is its own answer.
    EXPECT_EQ(FileManager::nearestExistingDirectory("/"), QString("/"));
    EXPECT_EQ(FileManager::nearestExistingDirectory("/nowhere-such"), QString("/"));
}

TEST(FileManagerExtensionsTest, FileSizes) {
    QTemporaryDir folder;
    // No value means that there is no file, which differs from the size 0 of an empty one.
    EXPECT_EQ(FileManager::fileSize(folder.filePath("missing")), std::nullopt);
    writeFile(folder.filePath("empty"), "");
    EXPECT_EQ(FileManager::fileSize(folder.filePath("empty")), 0);
    writeFile(folder.filePath("five"), "12345");
    EXPECT_EQ(FileManager::fileSize(folder.filePath("five")), 5);
}

// Files a repository holds are read without waiting on anything: a FIFO in place of one (which nobody will
// ever write) is refused at once, as is a folder, and a missing file says so.
TEST(FileManagerExtensionsTest, ReadRegularFileNeverWaitsAndReadsOnlyRegularFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString regular = folder.filePath(QStringLiteral("MERGE_MSG"));
    writeFile(regular, "merge message\n");
    const QString fifo = folder.filePath(QStringLiteral("SQUASH_MSG"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    EXPECT_EQ(FileManager::readRegularFile(regular), QByteArray("merge message\n"));
    for (const QString& path : {fifo, folder.path(), folder.filePath(QStringLiteral("missing"))}) {
        QString error;
        EXPECT_EQ(FileManager::readRegularFile(path, &error), std::nullopt) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
        EXPECT_FALSE(FileManager::isReadableFile(path)) << path.toStdString();
    }
    QString error;
    // Opening a FIFO for reading normally blocks until a writer opens it. The message shows that
    // it was turned down for its type, and that the reason reaches the caller through the pointer.
    FileManager::readRegularFile(fifo, &error);
    EXPECT_EQ(error, QStringLiteral("not a regular file"));
    EXPECT_TRUE(FileManager::isReadableFile(regular));
}

} // namespace
