// Reading an LFS object from the local store: its place below the common git directory, the ids that may
// become part of a path, and the failures of a missing object.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"

namespace {

TEST(GitLfsGetCachedFilesGitCommandTest, ObjectsAreReadFromTheStoreByTheirId) {
    QTemporaryDir git;
    ASSERT_TRUE(git.isValid());
    const QString sha = QString("ab12") + QString(60, 'f');
    const QString expected = git.path() + "/lfs/objects/ab/12/" + sha;
    EXPECT_EQ(GitLfsGetCachedFilesGitCommand::objectPath(git.path(), sha), expected);
    ASSERT_TRUE(QDir().mkpath(git.path() + "/lfs/objects/ab/12"));
    QFile object(expected);
    ASSERT_TRUE(object.open(QIODevice::WriteOnly));
    object.write("object bytes");
    object.close();
    const GitResult<QByteArray> read = GitLfsGetCachedFilesGitCommand::execute(git.path(), sha);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QByteArray("object bytes"));

    // An object not downloaded is not found.
    const GitResult<QByteArray> missing =
        GitLfsGetCachedFilesGitCommand::execute(git.path(), QString(64, 'e'));
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::notFound));
    // Only a SHA-256 as Git LFS writes it becomes part of a path; anything else is not found either.
    for (const QString& id : {QString("../../../etc/passwd"), QString(63, 'a'), QString(65, 'a'),
                              QString(62, 'a') + "/x", QString(), QString(64, 'A')}) {
        EXPECT_TRUE(GitLfsGetCachedFilesGitCommand::objectPath(git.path(), id).isEmpty()) << id.toStdString();
        const GitResult<QByteArray> refused = GitLfsGetCachedFilesGitCommand::execute(git.path(), id);
        ASSERT_FALSE(refused.has_value());
        EXPECT_TRUE(refused.error().is(ResultError::Kind::notFound)) << id.toStdString();
    }
    // An object whose file cannot be read (here a folder in its place) is an exception, not a miss.
    const QString unreadable = QString("cd34") + QString(60, '0');
    ASSERT_TRUE(QDir().mkpath(GitLfsGetCachedFilesGitCommand::objectPath(git.path(), unreadable)));
    const GitResult<QByteArray> failed = GitLfsGetCachedFilesGitCommand::execute(git.path(), unreadable);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is(ResultError::Kind::exception));
}

} // namespace
