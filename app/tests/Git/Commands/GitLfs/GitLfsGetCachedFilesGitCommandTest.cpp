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

    EXPECT_FALSE(GitLfsGetCachedFilesGitCommand::execute(git.path(), QString(64, 'e')).has_value());
    // Only a SHA-256 becomes part of a path.
    for (const QString& id : {QString("../../../etc/passwd"), QString(63, 'a'), QString(65, 'a'),
                              QString(62, 'a') + "/x", QString()}) {
        EXPECT_TRUE(GitLfsGetCachedFilesGitCommand::objectPath(git.path(), id).isEmpty()) << id.toStdString();
        EXPECT_FALSE(GitLfsGetCachedFilesGitCommand::execute(git.path(), id).has_value());
    }
}

} // namespace
