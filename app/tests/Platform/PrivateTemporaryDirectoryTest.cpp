#include <chrono>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Platform/PrivateTemporaryDirectory.h"

namespace {

// One run's use of its private folder, as a child process of the test below: it names the folder and
// writes a file there, then either ends at once ("end", removing it) or stays until it is killed ("hold").
TEST(PrivateTemporaryDirectoryChild, Run) {
    const QString mode = qEnvironmentVariable("TARN_TEMPORARY_CHILD");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the child of ARunKilledLeavesItsFolderToTheNextRun";
    const std::optional<QString> folder = privateTemporaryDirectory();
    ASSERT_TRUE(folder);
    QFile message(*folder + "/message");
    ASSERT_TRUE(message.open(QIODevice::WriteOnly));
    message.write("a commit message");
    message.close();
    std::printf("FOLDER=%s\n", qPrintable(*folder));
    std::fflush(stdout);
    if (mode == "hold")
        std::this_thread::sleep_for(std::chrono::minutes(2));
}

// Starts a child run in mode with its temporary files under temporary; its folder once it names it.
QString startRun(QProcess& child, const QString& mode, const QString& temporary) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TARN_TEMPORARY_CHILD", mode);
    environment.insert("TMPDIR", temporary);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PrivateTemporaryDirectoryChild.Run"});
    while (child.waitForReadyRead(60000) || child.canReadLine()) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith("FOLDER="))
                return line.mid(7);
        }
    }
    return {};
}

TEST(PrivateTemporaryDirectoryTest, ARunKilledLeavesItsFolderToTheNextRunWhichRemovesIt) {
    QTemporaryDir temporary;
    QProcess killed;
    const QString killedFolder = startRun(killed, "hold", temporary.path());
    ASSERT_FALSE(killedFolder.isEmpty());
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(killedFolder + "/message"));

    QProcess running;
    const QString runningFolder = startRun(running, "hold", temporary.path());
    ASSERT_FALSE(runningFolder.isEmpty());
    // A folder of another kind, with no lock of a run: not ours to judge, so it stays.
    ASSERT_TRUE(QDir(temporary.path()).mkdir("tarn-manual"));

    QProcess next;
    const QString nextFolder = startRun(next, "end", temporary.path());
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAll().toStdString();
    EXPECT_FALSE(QFile::exists(killedFolder)) << "what the killed run left is gone";
    EXPECT_TRUE(QFile::exists(runningFolder + "/message")) << "a running one keeps its files";
    EXPECT_FALSE(QFile::exists(nextFolder)) << "a run removes its own at its end";
    EXPECT_TRUE(QDir(temporary.path() + "/tarn-manual").exists());
    running.kill();
    running.waitForFinished(60000);
}

} // namespace
