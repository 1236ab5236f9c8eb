/*
 * Tests writeFileAtomically and moveFileAside against real files in a temporary folder that is
 * fresh for each scenario and deleted with its QTemporaryDir. The helpers put files in place, then
 * read back content, mode bits and folder listings, so a test sees what a save left on disk and
 * not only what it returned. File modes depend on the process-wide umask, so the tests that check
 * exact modes set it in a narrow scope around the save. Failures inside a helper end that helper
 * alone, while those in a test body end the test.
 */
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "AppTestSupport.h"
#include "Platform/AtomicFile.h"

namespace {

// The id of a process that has ended and been reaped, as that of a save that was killed.
qint64 endedProcess() {
    // The child must be reaped as well as ended: until waitpid collects it, a zombie keeps its
    // process id and still counts as existing.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // runner, so buffered test output is not written twice.
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Hidden and system entries are included so that a leftover dot file or a dangling link shows up
// too. The names are sorted because callers compare the whole list.
QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A file that can't be opened reads as empty, the same as an empty file, so callers should expect
// non-empty content.
QByteArray readContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file. ASSERT_TRUE returns from this helper only, so after a failed open
// the calling test is marked failed but carries on.
void writeContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The file isn't left empty: the link test relies on the content "half" to tell an untouched
// target from a rewritten one.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half");
}

TEST(AtomicFileTest, ReplacesTheFileWholeAndLeavesNothingBeside) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sub/defaults.json"));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "first", &error)) << error.toStdString();
    // The first save had to create both the folder "sub" and the file; this one takes the other
    // path and replaces an existing file.
    ASSERT_TRUE(writeFileAtomically(path, "second", &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The listing covers hidden names, so a temporary file left by either save would fail this.
    EXPECT_EQ(entries(folder.filePath(QStringLiteral("sub"))), QStringList({"defaults.json"}));
}

// A replaced file keeps its permissions: an executable script in a working tree stays executable.
TEST(AtomicFileTest, AReplacedFileKeepsItsPermissions) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("build.sh"));
    touch(path);
    const QFile::Permissions scriptPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path, scriptPermissions));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "#!/bin/sh\n", &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("#!/bin/sh\n"));
    // Qt also reports the current user's own access through the User flags, which were not part of
    // what was set. They are masked out so that only owner, group and other bits are compared.
    EXPECT_EQ(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), scriptPermissions);
}

TEST(AtomicFileTest, ASaveRemovesTheTemporaryFilesThatEndedProcessesLeft) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("session.json"));
    const qint64 ended = endedProcess();
    const QString stale1 =
        atomicTemporaryFileName(QStringLiteral("session.json"), ended, QStringLiteral("a1B2c3"));
    const QString stale2 =
        atomicTemporaryFileName(QStringLiteral("session.json"), ended, QStringLiteral("zzzzzz"));
    // Names a save of session.json must leave alone: one of a running process (the parent), one of
    // this process, one belonging to another target file, and two that only resemble the names
    // built by atomicTemporaryFileName.
    const QStringList kept = {
        atomicTemporaryFileName(QStringLiteral("session.json"), ::getppid(), QStringLiteral("run123")),
        atomicTemporaryFileName(QStringLiteral("session.json"), ::getpid(), QStringLiteral("own123")),
        atomicTemporaryFileName(QStringLiteral("defaults.json"), ended, QStringLiteral("other1")),
        QStringLiteral(".session.json.abcdef"),
        QStringLiteral("session.json.%1.0.tmp").arg(ended),
    };
    for (const QString& name : kept + QStringList{stale1, stale2})
        touch(folder.filePath(name));

    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "{}", &error)) << error.toStdString();
    // The two stale names are left out, so the test fails if either survives or if a kept one
    // goes. Sorting matches the order that entries returns.
    QStringList expected = kept;
    expected.push_back(QStringLiteral("session.json"));
    expected.sort();
    EXPECT_EQ(entries(folder.path()), expected);
}

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type: a
// regular file's 0100644 becomes 0644. A failed call gives 0, which no test here expects.
mode_t modeOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// Sets the process's umask for the life of the value.
struct ScopedUmask {
    // umask sets the new mask and returns the old one in the same call, which is the only way it
    // hands out the old value.
    explicit ScopedUmask(mode_t mask)
        : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
    mode_t previous;
};

// A new file's mode follows its kind: the application's own files are its owner's alone, a user's document
// and a repository's file get what the umask leaves of 0666, as a file any program (git too) makes; a
// replaced file keeps its mode whatever the kind.
TEST(AtomicFileTest, ANewFilesModeFollowsItsKindAndAReplacedOneKeepsItsOwn) {
    struct Case {
        AtomicFileKind kind;
        mode_t umask;
        // Mode of the file already at the path, or nullopt when the save creates it.
        std::optional<mode_t> existing;
        mode_t expected;
    };
    // For a new document or repository file the expected mode is 0666 with the umask's bits
    // cleared: 027 leaves 0640, 002 leaves 0664. The rows with an existing mode pick umasks that
    // would change it if applied, such as 0755 under 077.
    const Case cases[] = {
        {AtomicFileKind::privateFile, 022, std::nullopt, 0600},
        {AtomicFileKind::privateFile, 077, std::nullopt, 0600},
        {AtomicFileKind::userDocument, 022, std::nullopt, 0644},
        {AtomicFileKind::userDocument, 027, std::nullopt, 0640},
        {AtomicFileKind::userDocument, 077, std::nullopt, 0600},
        {AtomicFileKind::userDocument, 022, 0600, 0600},
        {AtomicFileKind::userDocument, 077, 0755, 0755},
        {AtomicFileKind::privateFile, 022, 0664, 0664},
        {AtomicFileKind::repositoryFile, 022, std::nullopt, 0644},
        {AtomicFileKind::repositoryFile, 002, std::nullopt, 0664},
        {AtomicFileKind::repositoryFile, 077, std::nullopt, 0600},
        {AtomicFileKind::repositoryFile, 022, 0755, 0755},
        {AtomicFileKind::repositoryFile, 077, 0664, 0664},
    };
    for (const Case& test : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("notes.txt"));
        if (test.existing) {
            touch(path);
            // chmod ignores the umask, so the starting mode is exact whatever mask the test run
            // inherited.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *test.existing), 0);
        }
        QString error;
        {
            // The inner block restores the umask right after the save, also when the assertion
            // returns early.
            const ScopedUmask mask(test.umask);
            ASSERT_TRUE(writeFileAtomically(path, "text", &error, test.kind)) << error.toStdString();
        }
        EXPECT_EQ(modeOf(path), test.expected) << "kind " << int(test.kind) << ", umask 0" << std::oct
                                               << test.umask << ", mode 0" << modeOf(path);
    }
}

// A user's document saved through a link changes the file the link names and leaves the link; the
// application's own file and a repository's file replace a link at their path, so that a link committed
// into a repository cannot make a write land outside it.
TEST(AtomicFileTest, AUsersDocumentIsWrittenWhereItsLinkLeads) {
    for (const AtomicFileKind kind :
         {AtomicFileKind::userDocument, AtomicFileKind::privateFile, AtomicFileKind::repositoryFile}) {
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dotfiles")));
        const QString target = folder.filePath(QStringLiteral("dotfiles/gitmessage"));
        touch(target);
        // 0640 differs from both modes a new file could get here, 0600 and 0644, so a kept mode
        // can't be mistaken for a fresh one.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        const QString link = folder.filePath(QStringLiteral("gitmessage"));
        // A relative link target is resolved from the link's own folder, not from the working
        // directory of the process.
        ASSERT_EQ(::symlink("dotfiles/gitmessage", QFile::encodeName(link).constData()), 0);
        QString error;
        {
            const ScopedUmask mask(022);
            ASSERT_TRUE(writeFileAtomically(link, "template", &error, kind)) << error.toStdString();
        }
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Opening follows a link if one is still there, so the new text must be readable at this
        // path for all three kinds.
        QFile atLink(link);
        ASSERT_TRUE(atLink.open(QIODevice::ReadOnly));
        EXPECT_EQ(atLink.readAll(), QByteArray("template"));
        if (kind == AtomicFileKind::userDocument) {
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_EQ(written.readAll(), QByteArray("template"));
            EXPECT_EQ(modeOf(target), mode_t(0640));
            // Nothing may be left beside the real file either, since that is the folder the save
            // changed.
            EXPECT_EQ(entries(folder.filePath(QStringLiteral("dotfiles"))), QStringList({"gitmessage"}));
        } else {
            EXPECT_FALSE(QFileInfo(link).isSymLink()) << int(kind);
            EXPECT_EQ(written.readAll(), QByteArray("half")) << int(kind);
            // The file in the link's place is a new one: the link's target lends it no mode.
            EXPECT_EQ(modeOf(link), kind == AtomicFileKind::privateFile ? mode_t(0600) : mode_t(0644))
                << int(kind);
            EXPECT_EQ(modeOf(target), mode_t(0640));
        }
    }
}

// The application's own file gets the folders it needs; a user's document goes only where the user
// pointed, and a folder that is gone fails the save.
TEST(AtomicFileTest, OnlyTheApplicationsOwnFileMakesItsMissingFolders) {
    QTemporaryDir folder;
    const QString own = folder.filePath(QStringLiteral("settings/defaults.json"));
    const QString document = folder.filePath(QStringLiteral("gone/saved.txt"));
    QString error;
    EXPECT_TRUE(writeFileAtomically(own, "{}", &error, AtomicFileKind::privateFile)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(own).isFile());
    for (const AtomicFileKind kind : {AtomicFileKind::userDocument, AtomicFileKind::repositoryFile}) {
        // Cleared so that the message checked below comes from this save and not from an earlier
        // one.
        error.clear();
        EXPECT_FALSE(writeFileAtomically(document, "text", &error, kind)) << int(kind);
        EXPECT_FALSE(error.isEmpty());
        // The failed save must not leave the folder behind, which would also let the next kind in
        // the loop succeed.
        EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("gone"))).exists());
    }
}

TEST(AtomicFileTest, MoveFileAsideKeepsEveryOlderAsideFile) {
    QTemporaryDir folder;
    const QString config = folder.filePath("config.toml");
    writeContent(config, "damaged");
    EXPECT_EQ(moveFileAside(config), config + ".bad");
    writeContent(config, "damaged again");
    // Takes the next number in advance. With .bad and .bad.2 both present, the second move has to
    // go on to .bad.3 instead of overwriting either.
    writeContent(config + ".bad.2", "set aside by hand");
    EXPECT_EQ(moveFileAside(config), config + ".bad.3");
    EXPECT_FALSE(QFile::exists(config));
    EXPECT_EQ(readContent(config + ".bad"), "damaged");
    EXPECT_EQ(readContent(config + ".bad.2"), "set aside by hand");
    EXPECT_EQ(readContent(config + ".bad.3"), "damaged again");
}

TEST(AtomicFileTest, MoveFileAsideOfAMissingFileFailsAndIsLogged) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("config.toml");
    // Created before the call so that it is listening when the failure is logged.
    tarn::test::LogCapture log;
    EXPECT_EQ(moveFileAside(missing), std::nullopt);
    // The log gives the path as a file URL, and the line break after "aside:" is part of the text
    // searched for.
    const auto lines = log.linesContaining(
        "failed to move '" + QUrl::fromLocalFile(missing).toString().toStdString() + "' aside:\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_FALSE(QFile::exists(missing + ".bad"));
}

TEST(AtomicFileTest, MoveFileAsideMovesALinkAndNotTheFileItNames) {
    QTemporaryDir folder;
    const QString target = folder.filePath("elsewhere.json");
    const QString link = folder.filePath("session.json");
    writeContent(target, "kept");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(moveFileAside(link), link + ".bad");
    // The moved entry is still a link with the same target. Had the move followed the link,
    // elsewhere.json itself would have been renamed and the last check would read nothing.
    EXPECT_EQ(QFileInfo(link + ".bad").symLinkTarget(), target);
    EXPECT_EQ(readContent(target), "kept");
}

} // namespace
