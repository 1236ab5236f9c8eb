// The tool's own words (--version, --help, --verbose), the request text it sends, and what it does when
// no Tarn is running and none can be found. Its road to a running Tarn is tested with the application
// (app/tests/TarnCliEndToEndTest.cpp).

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PrivateSessionBus.h"
#include "TarnCliApplication.h"

namespace {

// The exit code stays -1 when the tool did not start, did not finish in time or crashed, so it
// matches neither of the tool's own statuses, 0 and 1.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the tool ends. That is possible here because, in these tests, no reply has to come
// from this process.
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// GoogleTest builds a new fixture for each test, so each gets its own bus, where no Tarn is
// running.
class TarnCliApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.isConnected()); }

    ToolRun tool(const QStringList& arguments) {
        // The environment directs the tool to the private bus, so a Tarn in the user's own session
        // is not contacted.
        return runTool(QStringLiteral(TARN_CLI_PATH), arguments, bus_.environment());
    }

    tarn::test::PrivateSessionBus bus_;
};

TEST_F(TarnCliApplicationTest, TheFirstVersionOrHelpDecides) {
    // --verbose comes first but prints no greeting, since run() greets only after it has looked
    // through all words.
    const ToolRun version = tool({QStringLiteral("--verbose"), QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("4\n"));

    const ToolRun help = tool({QStringLiteral("--help"), QStringLiteral("--version")});
    EXPECT_EQ(help.exitCode, 0);
    const QStringList lines = help.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("Tarn Command Line Tools v4."));
    EXPECT_EQ(lines.at(1), QStringLiteral("usage: tarn [<options>] <command> [<args>]"));
    EXPECT_TRUE(help.out.contains(
        QStringLiteral("    tarn log [-- path]\topen current repository in Tarn and show file history\n")));
    // The end is compared with its single line feed, which would fail if the help were written
    // through print().
    EXPECT_TRUE(help.out.endsWith(QStringLiteral("    -C /path/to/repository \t\t same as '--git-dir'\n")));
}

TEST_F(TarnCliApplicationTest, RequestTextIsTheFolderThenEveryArgument) {
    // Calls requestText directly, without a process or an event loop. The separators are spelled
    // out in the expected text, so changing either of them in the class fails here.
    TarnCliApplication alone({QStringLiteral("/usr/bin/tarn")}, QStringLiteral("/d"), bus_.connection());
    EXPECT_EQ(alone.requestText(), QStringLiteral("/d#!_sep_w!#/usr/bin/tarn"));
    TarnCliApplication log({QStringLiteral("P"), QStringLiteral("log"), QStringLiteral("--"),
                            QStringLiteral("a"), QStringLiteral("b#!_sep_!#c")},
                           QStringLiteral("/d"), bus_.connection());
    EXPECT_EQ(log.requestText(),
              QStringLiteral("/d#!_sep_w!#P#!_sep_!#log#!_sep_!#--#!_sep_!#a#!_sep_!#b#!_sep_!#c"));
}

TEST_F(TarnCliApplicationTest, WithoutARunningOrInstalledTarnItEndsQuietly) {
    // A copy of the tool with no Tarn beside it, and a PATH without Tarn.
    QTemporaryDir folder;
    // It has to be a copy: applicationPath follows symbolic links, so a link would lead back to
    // the build folder and whatever lies beside the tool there.
    const QString copy = folder.filePath(QStringLiteral("tarn"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARN_CLI_PATH), copy));
    QProcessEnvironment environment = bus_.environment();
    // The folder holds only "tarn", and the search for "Tarn" is case-sensitive on Linux.
    environment.insert(QStringLiteral("PATH"), folder.path());
    const ToolRun run = runTool(copy, {QStringLiteral("--verbose"), QStringLiteral("status")}, environment);
    EXPECT_EQ(run.exitCode, 0);
    // These three lines trace the path taken: greeting, no owner on the bus, end. A "Found Tarn
    // instance" line would mean that applicationPath had found something to start.
    EXPECT_EQ(run.out, QStringLiteral("Tarn CLI v4\nDidn't receive a response. Starting a new Tarn instance\n"
                                      "terminating...\n"));
}

} // namespace
