#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Platform/AtomicFile.h"

namespace {

// The id of a process that has ended and been reaped, as that of a save that was killed.
qint64 endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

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
    ASSERT_TRUE(writeFileAtomically(path, "second", &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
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
    QStringList expected = kept;
    expected.push_back(QStringLiteral("session.json"));
    expected.sort();
    EXPECT_EQ(entries(folder.path()), expected);
}

} // namespace
