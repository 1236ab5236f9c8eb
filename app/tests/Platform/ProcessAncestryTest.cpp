#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Platform/ProcessAncestry.h"

namespace {

TEST(ProcessAncestryTest, FactsOfThisProcess) {
    EXPECT_EQ(ProcessAncestry::parentProcessId(::getpid()), static_cast<int64_t>(::getppid()));
    const std::optional<ProcessAncestry::UserIds> ids = ProcessAncestry::userIds(::getpid());
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->real, ::getuid());
    EXPECT_EQ(ids->effective, ::geteuid());
    EXPECT_EQ(ProcessAncestry::executablePath(::getpid()),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(ProcessAncestry::parentProcessId(0), std::nullopt);
    EXPECT_EQ(ProcessAncestry::executablePath(-5), std::nullopt);
}

TEST(ProcessAncestryTest, ChainOfAGrandchildAndItsStartEnvironment) {
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARN_ANCESTRY_MARK"), QStringLiteral("parent"));
    shell.setProcessEnvironment(environment);
    // The shell starts a sleeping grandchild with a variable of its own and prints the grandchild's id.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("TARN_ANCESTRY_MARK=child sleep 30 & echo $!; wait")});
    ASSERT_TRUE(shell.waitForStarted());
    ASSERT_TRUE(tarn::test::waitUntil([&] { return shell.canReadLine() || shell.waitForReadyRead(10); }));
    const int64_t grandchild = shell.readLine().trimmed().toLongLong();
    const int64_t child = shell.processId();
    // The environment is the one of the program the grandchild runs once it has started sleep.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        return ProcessAncestry::executablePath(grandchild)
            .value_or(QString())
            .endsWith(QStringLiteral("/sleep"));
    }));

    EXPECT_EQ(ProcessAncestry::chainBelow(grandchild, ::getpid()), (std::vector<int64_t>{grandchild, child}));
    EXPECT_EQ(ProcessAncestry::chainBelow(child, ::getpid()), (std::vector<int64_t>{child}));
    EXPECT_EQ(ProcessAncestry::chainBelow(::getpid(), child), std::nullopt);
    EXPECT_EQ(ProcessAncestry::environmentValue(child, "TARN_ANCESTRY_MARK"), QByteArray("parent"));
    EXPECT_EQ(ProcessAncestry::environmentValue(grandchild, "TARN_ANCESTRY_MARK"), QByteArray("child"));
    EXPECT_EQ(ProcessAncestry::environmentValue(grandchild, "TARN_ANCESTRY_MISSING"), std::nullopt);

    ::kill(static_cast<pid_t>(grandchild), SIGTERM);
    shell.waitForFinished();
}

} // namespace
