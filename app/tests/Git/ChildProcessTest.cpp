/*
 * Runs real child processes and checks how their output, exit codes, signals and cancellation
 * reach the caller. Most tests write a small shell script and start it through
 * SpawnWithCallbackInner, which passes decoded lines to handlers; some use spawnChild, which
 * passes raw bytes with a stream number. The last two tests belong together: one starts this test
 * program again with the other as its filter, then checks that the processes started there have
 * ended.
 */
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "AppTestSupport.h"
#include "FifoTestSupport.h"
#include "Git/ChildProcess.h"
#include "GitRunSupport.h"

namespace {

class ChildProcessTest : public tarn::test::GitRunTest {
protected:
    // Writes a shell script into the test's folder and marks it executable, without which the
    // spawn would be refused. Returns its full path.
    QString script(const std::string& name, const std::string& body) {
        write_file(name, "#!/bin/sh\n" + body);
        ::chmod(path(name).c_str(), 0755);
        return qpath(name);
    }
};

TEST_F(ChildProcessTest, RefusesToStartWithoutDirectoryOrExecutable) {
    // The program would create this file, so its absence at the end proves that no refused case
    // ran it.
    const QString marker = qpath("ran");
    const QString program = script("program", "touch " + marker.toStdString() + "\n");
    JobMonitor monitor;
    struct Case {
        QString path;
        std::optional<QString> currentDir;
        ProcessError::Kind kind;
    };
    // Serves two cases: it exists but is no directory, and it exists but is not executable.
    write_file("plain-file", "");
    for (const Case& test : {
             Case{program, qpath("missing"), ProcessError::Kind::workingDirectoryNotExists},
             Case{program, qpath("plain-file"), ProcessError::Kind::workingDirectoryNotExists},
             Case{qpath(""), std::nullopt, ProcessError::Kind::launchPathIsNotExecutable},
             Case{qpath("missing-program"), std::nullopt, ProcessError::Kind::launchPathIsNotExecutable},
             Case{qpath("plain-file"), std::nullopt, ProcessError::Kind::launchPathIsNotExecutable},
         }) {
        SpawnWithCallbackInner inner;
        inner.path = test.path;
        inner.currentDir = test.currentDir;
        inner.monitor = &monitor;
        const auto status = inner.spawn();
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().kind(), test.kind);
        // A failed start must not leave a kill action in the monitor, which all the cases share.
        EXPECT_FALSE(monitor.cancelationAction());
    }
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(ChildProcessTest, StreamsLinesAndSplitsProgressOnStandardError) {
    // The escapes are doubled so that the shell's printf, not C++, turns them into control
    // characters; %% prints one percent sign. Standard output is split at newlines alone, standard
    // error also at carriage returns.
    const QString program = script("program", "printf 'out\\r1\\nout2' ; printf 'a: 1%%\\ra: 2%%\\n' >&2\n");
    // One mutex guards both lists, so the test need not know which threads call the handlers.
    std::mutex lock;
    QStringList out;
    QStringList err;
    SpawnWithCallbackInner inner;
    inner.path = program;
    inner.stdoutHandler = [&](const QString& line) {
        std::lock_guard guard(lock);
        out.append(line);
    };
    inner.stderrHandler = [&](const QString& line) {
        std::lock_guard guard(lock);
        err.append(line);
    };
    const auto status = inner.spawn();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    // The last piece arrives even though no newline ends it.
    EXPECT_EQ(out, (QStringList{"out\r1\n", "out2"}));
    EXPECT_EQ(err, (QStringList{"a: 1%\r", "a: 2%\n"}));
}

TEST_F(ChildProcessTest, StandardErrorKeepsWhatATerminalWouldShow) {
    // A counter rewritten in place, then one the stream ends on; the library hands on every piece.
    const QString program = script("program", "printf 'count: 1\\rcount: 2\\rcount: 3, done.\\n' >&2; "
                                              "printf 'left: 4\\r' >&2\n");
    QStringList err;
    SpawnWithCallbackInner inner;
    inner.path = program;
    inner.stdoutHandler = [](const QString&) {};
    inner.stderrHandler = [&](const QString& line) { err.append(line); };
    ASSERT_TRUE(inner.spawn());
    // Counts 1 and 2 were overwritten and are dropped. "left: 4" has nothing after it to overwrite
    // it, so it is kept and its carriage return becomes a newline.
    EXPECT_EQ(err, (QStringList{"count: 3, done.\n", "left: 4\n"}));

    // The same script through spawnChild gives all four pieces with their own line ends, which
    // shows that the dropping happens in the layer above. The number 1 marks standard error.
    std::vector<std::pair<uint8_t, QByteArray>> raw;
    const auto status = spawnChild(
        ChildCommand{program, std::nullopt, {}, {}, std::nullopt},
        [&](uint8_t kind, QByteArrayView line) { raw.emplace_back(kind, line.toByteArray()); }, CancelHook());
    ASSERT_TRUE(status);
    EXPECT_EQ(raw, (std::vector<std::pair<uint8_t, QByteArray>>{
                       {1, "count: 1\r"}, {1, "count: 2\r"}, {1, "count: 3, done.\n"}, {1, "left: 4\r"}}));
}

TEST_F(ChildProcessTest, ACanceledChildHasAboutTwoSecondsToEndOnItsOwn) {
    EXPECT_EQ(childCancelGrace(), std::chrono::milliseconds(2000));
}

TEST_F(ChildProcessTest, LinesWithoutAHandlerAreLoggedAndTheRunGoesOn) {
    const QString program = script("program", "echo one >&2; echo two >&2; exit 3\n");
    tarn::test::LogCapture log;
    SpawnWithCallbackInner inner;
    inner.path = program;
    inner.arguments = {"ignored"};
    const auto status = inner.spawn();
    ASSERT_TRUE(status);
    // A nonzero exit code is a value for the caller to judge, not a failed spawn.
    EXPECT_EQ(*status, 3);
    EXPECT_EQ(log.linesContaining("Callback target is invalid").size(), 2u);
}

TEST_F(ChildProcessTest, AChildEndedBySignalOrKilledIsNeverSuccess) {
    // $$ is the shell's own process id, so the script ends itself by signal and leaves no exit
    // code.
    const QString program = script("program", "kill -TERM $$\n");
    SpawnWithCallbackInner inner;
    inner.path = program;
    const auto signaled = inner.spawn();
    ASSERT_FALSE(signaled);
    // Said once, as what happened: no internal error to report.
    EXPECT_EQ(signaled.error().kind(), ProcessError::Kind::generic);
    EXPECT_TRUE(signaled.error().message().contains("was ended by signal 15 (SIGTERM)"))
        << signaled.error().message().toStdString();

    CollectedOutput collected = runCollectingOutput(program, std::nullopt, {}, {}, std::nullopt);
    EXPECT_FALSE(collected.ran());

    // Killed through the monitor: canceled, and the action is gone afterwards.
    const QString sleeper = script("sleeper", "echo started; exec sleep 30\n");
    JobMonitor monitor;
    inner.path = sleeper;
    inner.monitor = &monitor;
    // Canceling from the output handler makes sure that the child is already running. If the kill
    // failed, the spawn would last the full 30 seconds.
    inner.stdoutHandler = [&](const QString&) { monitor.cancel(); };
    const auto killed = inner.spawn();
    ASSERT_FALSE(killed);
    EXPECT_EQ(killed.error().kind(), ProcessError::Kind::canceled);
    EXPECT_FALSE(monitor.cancelationAction());
    EXPECT_EQ(monitor.state(), JobMonitorState::canceled);

    // A job canceled before its run installed the kill action: the child is killed at once, not waited for.
    JobMonitor early;
    early.cancel();
    inner.monitor = &early;
    // Drops the handler that cancels the first monitor, so that the early cancel alone can end
    // this run.
    inner.stdoutHandler = {};
    const auto killedEarly = inner.spawn();
    ASSERT_FALSE(killedEarly);
    EXPECT_EQ(killedEarly.error().kind(), ProcessError::Kind::canceled);
}

// The application's side of the test below, run as a child of it: a git that waits on a FIFO for ever,
// started on a thread that no job queue knows, and for "quit" also a shell (with its sleep, in its process
// group) that ignores SIGTERM. It prints their process ids, then quits as main does, or dies at once.
TEST(ChildProcessExitChild, Run) {
    // In a normal run of all tests the variable is unset and the test skips itself.
    const QString mode = qEnvironmentVariable("TARN_CHILD_EXIT_MODE");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the child of NoChildOutlivesTheApplication";
    // Shortens the wait for the stubborn shell. It comes after the skip, so a normal run keeps the
    // 2000 ms that another test expects.
    setChildCancelGrace(std::chrono::milliseconds(300));
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    // spawnChild returns only when its child ends, so it needs a thread of its own. Git blocks on
    // opening the FIFO because nobody opens it for writing.
    std::thread waiting([&] {
        spawnChild(ChildCommand{git,
                                std::nullopt,
                                {"config", "--file", qEnvironmentVariable("TARN_CHILD_EXIT_FIFO"), "--list"}},
                   {}, CancelHook());
    });
    // The process id can be printed only once git is really running.
    ASSERT_TRUE(tarn::test::eventually([] { return tarn::test::runningGitChildren().size() == 1; }));
    std::cout << "git " << tarn::test::runningGitChildren().front() << std::endl;
    std::thread obstinate;
    if (mode == "quit") {
        std::promise<void> started;
        obstinate = std::thread([&] {
            // An ignored signal stays ignored in programs the shell starts, so sleep ignores
            // SIGTERM too. The shell prints the id of sleep through $! and then waits for it.
            spawnChild(
                ChildCommand{"/bin/sh", std::nullopt, {"-c", "trap '' TERM; sleep 300 & echo $!; wait"}},
                [&](uint8_t kind, QByteArrayView line) {
                    if (kind == 0) {
                        std::cout << "sleep " << line.toByteArray().trimmed().toStdString() << std::endl;
                        // The shell prints a single line; a second call of set_value would throw.
                        started.set_value();
                    }
                },
                CancelHook());
        });
        // Holds back "ready" until the id of sleep has been printed, so the parent cannot miss it.
        started.get_future().wait();
    }
    std::cout << "ready" << std::endl;
    // SIGKILL cannot be caught, so no destructor or exit handler of this process runs.
    if (mode == "crash")
        ::raise(SIGKILL);
    // The limit is 1300 ms: the 300 ms grace for SIGTERM, then a second for SIGKILL to take
    // effect.
    EXPECT_TRUE(endRunningChildrenAndWait(childCancelGrace() + std::chrono::seconds(1)));
    // Both joins return only when the children have ended. The crash mode does not get this far,
    // so both threads exist here.
    waiting.join();
    obstinate.join();
}

// Whether Tarn quits as main does or dies without running any of its code, no child it started outlives
// it: the quit ends each child's process group (SIGTERM, and SIGKILL after the grace for one that ignores
// it), and the system asks the git of a Tarn that died to end.
TEST_F(ChildProcessTest, NoChildOutlivesTheApplication) {
    const std::string fifo = path("never-written");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const QString mode : {"quit", "crash"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TARN_CHILD_EXIT_MODE", mode);
        environment.insert("TARN_CHILD_EXIT_FIFO", QString::fromStdString(fifo));
        child.setProcessEnvironment(environment);
        // Starts this same test program again, limited to the one test above.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ChildProcessExitChild.Run"});
        QByteArray output;
        // Stops at "ready", or when a wait of 60 seconds brings nothing or the child has ended.
        while (!output.contains("ready\n") && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
        ASSERT_TRUE(child.waitForFinished(60000));
        output += child.readAll();
        std::vector<pid_t> started;
        for (const QByteArray& line : output.split('\n')) {
            // Takes the number after the space: "git 4711" gives 4711.
            if (line.startsWith("git ") || line.startsWith("sleep "))
                started.push_back(static_cast<pid_t>(line.mid(line.indexOf(' ') + 1).toLong()));
        }
        ASSERT_EQ(started.size(), mode == "quit" ? 2U : 1U) << output.toStdString();
        if (mode == "quit") {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            // A failed test also counts as a normal exit, so the child's own summary has to
            // confirm that its checks passed.
            EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        }
        for (const pid_t pid : started) {
            // In the crash case the processes may end a little after their parent, hence the
            // repeated check.
            EXPECT_TRUE(tarn::test::eventually([&] { return tarn::test::processEnded(pid); }))
                << mode.toStdString() << ": " << pid << " outlived the application";
            // Cleans up after a failure, so that no stray process stays behind the test run.
            if (!tarn::test::processEnded(pid))
                ::kill(pid, SIGKILL);
        }
    }
}

} // namespace
