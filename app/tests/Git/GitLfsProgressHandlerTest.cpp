#include <sys/stat.h>

#include <QFileInfo>

#include "AppTestSupport.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "GitRunSupport.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace {

QString message(const QString& direction, const QString& name, int64_t done, int64_t size) {
    return direction + ' ' + name + " (" + GitLfsProgressHandler::byteCountText(done) + " of " +
           GitLfsProgressHandler::byteCountText(size) + QString::fromUtf8(")…");
}

TEST(GitLfsProgressHandlerTest, TurnsProgressLinesIntoTheJobsProgress) {
    struct Case {
        QStringList lines;
        double progress;
        QString message;
        QString output;
    };
    for (const Case& test : {
             Case{{"download 1/1 250/1000 big.bin"}, 25, message("download", "big.bin", 250, 1000), ""},
             // Three files half done, in any order.
             Case{{"download 2/3 5/10 b", "download 1/3 50/100 a", "download 3/3 1/2 c"},
                  50,
                  message("download", "c", 1, 2),
                  ""},
             // A single-file line forgets the files before it.
             Case{{"download 1/2 10/10 a", "checkout 1/1 3/4 x"}, 75, message("checkout", "x", 3, 4), ""},
             // Empty and one-byte files count as one byte; nothing caps the progress.
             Case{{"upload 1/1 2/0 empty"}, 200, message("upload", "empty", 2, 1), ""},
             Case{{"upload 1/2 5/5 a", "upload 2/2 5/5 b", "upload 2/2 5/5 c"},
                  150,
                  message("upload", "c", 5, 5),
                  ""},
             Case{{"Git LFS: (0 of 1 files) 0 B / 12 B"}, -1, "", "Git LFS: (0 of 1 files) 0 B / 12 B\n"},
         }) {
        JobMonitor monitor;
        GitLfsProgressHandler handler(monitor);
        for (const QString& line : test.lines)
            handler.processLine(line);
        EXPECT_EQ(monitor.output(), test.output);
        if (test.progress < 0) {
            EXPECT_FALSE(monitor.progress());
            continue;
        }
        EXPECT_DOUBLE_EQ(monitor.progress().value_or(-1), test.progress)
            << test.lines.join(" | ").toStdString();
        EXPECT_EQ(monitor.progressMessage(), test.message);
    }
}

class GitLfsProgressRunTest : public tarn::test::GitRunTest {};

TEST_F(GitLfsProgressRunTest, FollowsTheFileGitWritesAndRemovesIt) {
    const std::string repository = init_repository();
    JobMonitor monitor;
    QString file;
    {
        GitLfsProgressHandler handler(monitor);
        file = handler.tempProgressFile();
        const QFileInfo info(file);
        ASSERT_TRUE(info.exists());
        EXPECT_TRUE(isPrivateDirectory(info.absolutePath()));
        EXPECT_EQ(info.absolutePath(), *privateTemporaryDirectory());

        // A stand-in for git-lfs: it appends to the file named in the environment while git runs, the last
        // line in two pieces.
        const GitRequest request = gitRequestInFolder(
            QString::fromStdString(repository),
            QStringList{
                "-c",
                "alias.lfs-pull=!printf 'download 1/2 5/10 a.bin\\nnot progress\\n' >> "
                "\"$GIT_LFS_PROGRESS\"; "
                "sleep 0.3; "
                "printf 'download 2/2 10/' >> \"$GIT_LFS_PROGRESS\"; sleep 0.3; printf '10 b.bin\\n' >> "
                "\"$GIT_LFS_PROGRESS\"",
                "lfs-pull"},
            {.env = EnvPairs{handler.environmentPair()}});
        ProcessOutputHandler output(monitor);
        ASSERT_TRUE(request.executeWithCallbackBt(EnvPathMode::parent, output, monitor));
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_DOUBLE_EQ(monitor.progress().value_or(-1), 75);
    EXPECT_EQ(monitor.progressMessage(), message("download", "b.bin", 10, 10));
    EXPECT_EQ(monitor.output().count("not progress\n"), 1);
    // The line written in two pieces was read whole.
    EXPECT_FALSE(monitor.output().contains("10/\n"));
}

TEST_F(GitLfsProgressRunTest, TheRequestEnvironmentNamesTheProgressFile) {
    JobMonitor monitor;
    const GitLfsProgressHandler handler(monitor);
    ASSERT_FALSE(handler.tempProgressFile().isEmpty());
    EXPECT_EQ(handler.environment(),
              (EnvPairs{{QStringLiteral("GIT_LFS_PROGRESS"), handler.tempProgressFile()}}));
}

} // namespace
