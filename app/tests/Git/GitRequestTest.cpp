#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <QDir>
#include <QFileInfo>

#include "AppTestSupport.h"
#include "FifoTestSupport.h"
#include "Git/ChildProcess.h"
#include "Git/Commands/Remotes/OutputLineHandlers.h"
#include "Git/GitLockFiles.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfigTrust.h"
#include "GitRunSupport.h"
#include "Jobs/JobQueue.h"

namespace {

using namespace std::chrono_literals;
using tarn::test::eventually;
using tarn::test::waitUntil;

class GitRequestTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = QString::fromStdString(init_repository());
        module_ = std::make_unique<GitModule>(repository_, repository_ + "/.git");
        // The test's own repository: its requests are made without asking git about its settings, so that
        // the stand-in gits below see only the runs under test.
        RepositoryConfigTrust::setAnswer(defaults(), *module_, RepositoryConfigTrust::Answer::trusted);
    }

    const QString& repository() const { return repository_; }

    GitRequest request(QStringList arguments) const { return gitRequest(*module_, std::move(arguments)); }

    // A git that the preferences name instead of the system's: a script with this body.
    QString useScriptAsGit(const std::string& body) {
        write_file("fake/git", "#!/bin/sh\n" + body);
        ::chmod(path("fake/git").c_str(), 0755);
        setGitInstance(defaults(), GitInstanceType::custom(qpath("fake/git")));
        return qpath("fake/git");
    }

    static int count(const QString& text, const QString& part) { return static_cast<int>(text.count(part)); }

private:
    QString repository_;
    std::unique_ptr<GitModule> module_;
};

TEST_F(GitRequestTest, CollectingRunsFeedInputAndCaptureBothOutputs) {
    const std::string expected =
        tarn::test::run_process({"git", "hash-object", "--stdin"}, root(), {}, "hello\n").out;
    GitRequest hash = request({"hash-object", "-w", "--stdin"});
    hash.stdIn = QByteArray("hello\n");
    for (const bool library : {false, true}) {
        JobMonitor monitor;
        const GitResponse response =
            library ? hash.executeBt(false, &monitor) : hash.execute(false, &monitor);
        ASSERT_TRUE(response) << response.error().toResultError().description().toStdString();
        EXPECT_EQ(response->stdOut.toStdString(), expected);
        EXPECT_EQ(monitor.output(), "$ git hash-object -w --stdin\n\n" + response->stdOut + "\n\n");
    }
    const GitDataResponse data = hash.executeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->stdoutData.toStdString(), expected);

    tarn::test::LogCapture log;
    const GitResponse missing = request({"rev-parse", "--verify", "no-such-branch"}).execute(false);
    ASSERT_FALSE(missing);
    ASSERT_EQ(missing.error().kind(), GitResponseError::Kind::unknownError);
    EXPECT_EQ(missing.error().status(), 128);
    EXPECT_EQ(missing.error().stdErr(), "fatal: Needed a single revision\n");
    EXPECT_EQ(log.linesContaining("Git error 'rev-parse --verify no-such-branch':\nfatal: Needed").size(),
              1u);
    EXPECT_TRUE(request({"rev-parse", "--verify", "nope"})
                    .execute(true)
                    .error()
                    .is(GitResponseError::Kind::unknownError));
    EXPECT_EQ(log.linesContaining("Git error").size(), 1u);
}

TEST_F(GitRequestTest, StandardOutputBytesStayRaw) {
    commit_file("repo", "latin1.txt", "caf\xe9\r\n", "latin1");
    const GitDataResponse data = request({"cat-file", "blob", "HEAD:latin1.txt"}).executeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->stdoutData, QByteArray("caf\xe9\r\n"));
    const GitResponse text = request({"cat-file", "blob", "HEAD:latin1.txt"}).execute(true);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->stdOut, QString::fromUtf8("café\r\n"));
}

// The error of a run, none for a success.
template <typename Response> std::optional<ResultError> errorOf(const Response& response) {
    return response ? std::nullopt : std::optional(response.error().toResultError());
}

// Runs each of runs, which wait on the FIFO at fifo, and checks that it ended with an error that holds
// expected and left no git behind.
void expectEachEndsWith(const std::vector<std::function<std::optional<ResultError>()>>& runs,
                        const std::string& fifo, const QString& expected) {
    for (const auto& run : runs) {
        std::future<std::optional<ResultError>> running = std::async(std::launch::async, run);
        ASSERT_TRUE(tarn::test::endsWithoutAWriter(running, fifo));
        const std::optional<ResultError> error = running.get();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->description().contains(expected)) << error->description().toStdString();
        EXPECT_TRUE(tarn::test::runningGitChildren().empty());
    }
}

// git waits for ever on a FIFO that it reads as a configuration file: with a time limit, every kind of
// run ends there with an error that says so, and no git is left behind.
TEST_F(GitRequestTest, ARunThatOutlivesItsTimeLimitIsEndedAndSaysSo) {
    const std::string fifo = path("never-written");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    GitRequest waiting = request({"config", "--file", qpath("never-written"), "--list"});
    waiting.timeLimit = 300ms;
    const QString expected = timeLimitText(QStringLiteral("git"), 300ms);
    EXPECT_EQ(expected, QStringLiteral("git did not finish within 0.3 seconds and was ended."));
    JobMonitor monitor;
    expectEachEndsWith(
        {
            [&] { return errorOf(waiting.execute(true)); },
            [&] { return errorOf(waiting.executeData()); },
            [&] { return errorOf(waiting.executeWithCallback({}, EnvPathMode::parent, {}, {}, &monitor)); },
            [&] { return errorOf(waiting.executeBt(true)); },
            [&] { return errorOf(waiting.executeWithCallbackBt(EnvPathMode::parent, {}, {}, monitor)); },
        },
        fifo, expected);
}

// A FIFO made in place of the repository's configuration while it is open: git status and git diff wait
// for a writer that never comes. Run where nobody can cancel them (no monitor, no job), they end at the
// limit of such runs with an error that says so, and leave no git behind.
TEST_F(GitRequestTest, AGitThatNobodyCanCancelEndsAtItsLimit) {
    const GitRequest status = request({"status", "--porcelain"});
    const GitRequest diff = request({"diff"});
    const std::string config = path("repo/.git/config");
    std::filesystem::remove(config);
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    const tarn::test::ScopedUnattendedTimeLimit shortLimit(300ms);
    expectEachEndsWith({
                           [&] { return errorOf(status.execute(true)); },
                           [&] { return errorOf(diff.executeBt(true)); },
                           [&] { return errorOf(diff.executeData()); },
                       },
                       config, timeLimitText(QStringLiteral("git"), 300ms));
}

TEST_F(GitRequestTest, CommandLineText) {
    EXPECT_EQ(commandLineText("git", QStringList{"fetch", "--progress", "my remote"}),
              "$ git fetch \"my remote\"\n");
    EXPECT_EQ(commandLineText("git", QStringList{"-c", "push.default=upstream", "push"}), "$ git push\n");
    EXPECT_EQ(commandLineText("git", std::nullopt), "$ git \n");
    struct Case {
        QStringList arguments;
        QString shown;
    };
    for (const Case& test : {
             Case{{"-c", "push.default=upstream", "push", "--progress", "origin"}, "push origin"},
             Case{{"commit", "--file=/tmp/my dir/msg"}, "commit \"--file=/tmp/my dir/msg\""},
             Case{{"tag", "-m", "say\"hi\""}, "tag -m say\"hi\""},
             Case{{"log", "--format=a\tb"}, "log --format=a\tb"},
             Case{{"config", "-c", "push.default=upstream"}, "config -c push.default=upstream"},
             Case{{"fetch", "--progress=1"}, "fetch --progress=1"},
         }) {
        JobMonitor monitor;
        logCommandLine("git", test.arguments, monitor);
        EXPECT_EQ(monitor.output(), "$ git " + test.shown + "\n\n") << test.shown.toStdString();
    }
    JobMonitor monitor;
    logCommandLine("git", QStringList{"clone", "https://alice:s3cret@example.org/r.git"}, monitor);
    EXPECT_EQ(monitor.output(), "$ git clone https://***@example.org/r.git\n\n");
}

TEST_F(GitRequestTest, StreamedRunsReportGitProgress) {
    for (int i = 0; i < 5; ++i)
        commit_file("repo", "file" + std::to_string(i), std::string(1000, char('a' + i)),
                    "commit " + std::to_string(i));
    const QString source = "file://" + repository();

    JobMonitor cloneMonitor;
    ProcessOutputHandler cloneOutput(cloneMonitor);
    GitRequest clone = request({"clone", "--progress", source, "copy"});
    clone.currentDir = qpath("");
    const ExecuteWithCallbackResponse cloned =
        clone.executeRetryingWhenLocked(EnvPathMode::parent, cloneOutput, cloneMonitor, 3);
    ASSERT_TRUE(cloned) << cloneOutput.fullOutput().toStdString();
    EXPECT_TRUE(cloneMonitor.output().startsWith("$ git clone " + source + " copy\n\n"));
    EXPECT_EQ(cloneMonitor.progress(), 100);
    EXPECT_TRUE(cloneMonitor.progressMessage()->endsWith(": 100%"))
        << cloneMonitor.progressMessage()->toStdString();
    EXPECT_FALSE(cloneMonitor.output().contains('%'));
    EXPECT_TRUE(cloneOutput.fullOutput().contains("Cloning into 'copy'"));

    commit_file("repo", "later", "more", "later");
    JobMonitor fetchMonitor;
    ProcessOutputHandler fetchOutput(fetchMonitor);
    GitRequest fetch = request({"fetch", "--progress", "origin"});
    fetch.currentDir = qpath("copy");
    const ExecuteWithCallbackResponse fetched =
        fetch.executeWithCallbackBt(EnvPathMode::parent, fetchOutput, fetchMonitor);
    ASSERT_TRUE(fetched) << fetchOutput.fullOutput().toStdString();
    EXPECT_EQ(fetchMonitor.progress(), 100);
    EXPECT_FALSE(fetchOutput.fullOutput().contains('%'));
    EXPECT_TRUE(fetchOutput.stderrText().contains("main       -> origin/main"));
}

// The streamed runs, each writing into its job as the commands do (through ProcessOutputHandler, or the
// output filters), and calling seen() after each standard-error line has reached the job.
using StreamedRun = std::function<std::optional<GitResponseError>(const GitRequest&, JobMonitor&,
                                                                  const std::function<void()>& seen)>;

std::optional<GitResponseError> failureOf(const ExecuteWithCallbackResponse& response) {
    return response ? std::nullopt : std::optional(response.error());
}

const std::vector<std::pair<std::string, StreamedRun>>& streamedRuns() {
    static const std::vector<std::pair<std::string, StreamedRun>> runs = {
        {"executeWithCallback",
         [](const GitRequest& r, JobMonitor& m, const std::function<void()>& seen) {
             ProcessOutputHandler output(m);
             return failureOf(r.executeWithCallback(
                 {}, EnvPathMode::parent, [&](const QString& line) { output.stdoutLine(line); },
                 [&](const QString& line) {
                     output.stderrLine(line);
                     seen();
                 },
                 &m));
         }},
        {"executeWithCallbackBt",
         [](const GitRequest& r, JobMonitor& m, const std::function<void()>& seen) {
             ProcessOutputHandler output(m);
             return failureOf(r.executeWithCallbackBt(
                 EnvPathMode::parent, [&](const QString& line) { output.stdoutLine(line); },
                 [&](const QString& line) {
                     output.stderrLine(line);
                     seen();
                 },
                 m));
         }},
        {"filtered execute",
         [](const GitRequest& r, JobMonitor& m, const std::function<void()>& seen) {
             const GitResponse response =
                 r.execute([&](const QString& line) { return appendOutputLine(line, m); },
                           [&](const QString& line) {
                               const bool kept = appendNonEmptyProgressOrOutputLine(line, m);
                               seen();
                               return kept;
                           },
                           &m, EnvPathMode::parent);
             return response ? std::nullopt : std::optional(response.error());
         }},
    };
    return runs;
}

// The streamed runs and the collecting one.
std::vector<std::pair<std::string, StreamedRun>> cancelableRuns() {
    std::vector<std::pair<std::string, StreamedRun>> runs = streamedRuns();
    runs.emplace_back("execute", [](const GitRequest& r, JobMonitor& m, const std::function<void()>&) {
        const GitResponse response = r.execute(true, &m);
        return response ? std::nullopt : std::optional(response.error());
    });
    return runs;
}

TEST_F(GitRequestTest, EachProgressReportReachesTheJobWhileGitWaitsOnIt) {
    // A git that writes three reports, each ended by a carriage return only, and waits after each until
    // the job shows it: a run that passed reports on only at line feeds would let it wait in vain.
    const std::string marks = path("marks");
    useScriptAsGit("[ \"$1\" = --exec-path ] && { echo /usr/lib/git-core; exit 0; }\n"
                   "for p in 10 20 30; do\n"
                   "  printf 'Receiving objects:  %s%% (%s/10)\\r' $p $((p / 10)) >&2\n"
                   "  n=0; while [ ! -e '" +
                   marks +
                   "'/$p ] && [ $n -lt 2000 ]; do sleep 0.01; n=$((n + 1)); done\n"
                   "  [ -e '" +
                   marks +
                   "'/$p ] || { echo \"report $p was not seen\"; exit 1; }\n"
                   "done\n"
                   "printf 'Receiving objects: 100%% (10/10), done.\\n' >&2\n");
    for (const auto& [name, run] : streamedRuns()) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(marks);
        std::filesystem::create_directories(marks);
        JobMonitor monitor;
        QStringList shown;
        const std::optional<GitResponseError> failure = run(request({"fetch", "--progress"}), monitor, [&] {
            const std::optional<QString> message = monitor.progressMessage();
            if (!message || (!shown.isEmpty() && shown.back() == *message))
                return;
            shown.append(*message);
            if (const std::optional<double> progress = monitor.progress())
                write_file("marks/" + std::to_string(static_cast<int>(*progress)), "");
        });
        EXPECT_FALSE(failure) << monitor.output().toStdString();
        EXPECT_EQ(shown, (QStringList{"Receiving objects: 10%", "Receiving objects: 20%",
                                      "Receiving objects: 30%", "Receiving objects: 100%"}));
        EXPECT_FALSE(monitor.output().contains("Receiving")) << "progress stays out of the job's output";
    }
}

TEST_F(GitRequestTest, ACloneReportsEveryPhaseStepByStep) {
    // One commit of many small files, made with fast-import: enough objects that every phase of the clone
    // goes through many percentages.
    constexpr int kFiles = 12000;
    std::string stream;
    for (int i = 0; i < kFiles; ++i) {
        const std::string content =
            "file " + std::to_string(i) + "\n" + std::string(64 + i % 97, char('a' + i % 26)) + "\n";
        stream += "blob\nmark :" + std::to_string(i + 1) + "\ndata " + std::to_string(content.size()) + "\n" +
                  content + "\n";
    }
    stream += "commit refs/heads/main\ncommitter Ada <ada@example.com> 1700000000 +0000\ndata 5\nmany\n";
    for (int i = 0; i < kFiles; ++i)
        stream += "M 100644 :" + std::to_string(i + 1) + " d" + std::to_string(i / 100) + "/f" +
                  std::to_string(i) + ".txt\n";
    stream += "\ndone\n";
    const tarn::test::ProcessOutput imported = tarn::test::run_process(
        {"git", "fast-import", "--quiet", "--done"}, repository().toStdString(), git_environment(), stream);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const QString source = "file://" + repository();

    for (const auto& [name, run] : streamedRuns()) {
        SCOPED_TRACE(name);
        const QString copy = "copy-" + QString::number(&run - &streamedRuns()[0].second);
        GitRequest clone = request({"clone", "--progress", source, copy});
        clone.currentDir = qpath("");
        JobMonitor monitor;
        // Each phase's percentages in the order the job showed them.
        std::map<QString, std::vector<int>> phases;
        QString last;
        const std::optional<GitResponseError> failure = run(clone, monitor, [&] {
            const QString message = monitor.progressMessage().value_or(QString());
            if (message == last || !message.endsWith('%'))
                return;
            last = message;
            const qsizetype colon = message.lastIndexOf(QStringLiteral(": "));
            phases[message.left(colon)].push_back(message.mid(colon + 2).chopped(1).toInt());
        });
        ASSERT_FALSE(failure) << monitor.output().toStdString();
        ASSERT_TRUE(phases.contains("Receiving objects"));
        for (const auto& [phase, percentages] : phases) {
            EXPECT_EQ(std::adjacent_find(percentages.begin(), percentages.end(),
                                         [](int earlier, int later) { return later <= earlier; }),
                      percentages.end())
                << phase.toStdString() << " goes up step by step";
            EXPECT_EQ(percentages.back(), 100) << phase.toStdString();
        }
        EXPECT_GE(phases["Receiving objects"].size(), 20u);
        EXPECT_FALSE(monitor.output().contains('%'));
        EXPECT_EQ(git(copy.toStdString(), {"rev-parse", "HEAD"}), git("repo", {"rev-parse", "HEAD"}));
    }
}

TEST_F(GitRequestTest, CancelingGitThatHoldsTheIndexLockLeavesTheRepositoryClean) {
    write_file("repo/.gitattributes", "slow.txt filter=slow\n");
    write_file("repo/slow.txt", "slow\n");
    const std::string started = path("filter-started");
    // The clean filter runs while "git add" holds index.lock, and never ends by itself.
    const GitRequest add =
        request({"-c", QString::fromStdString("filter.slow.clean=touch '" + started + "'; sleep 300; cat"),
                 "add", "--", "slow.txt"});
    const std::string lock = path("repo/.git/index.lock");
    const auto queue = JobQueue::create();
    for (const auto& [name, run] : cancelableRuns()) {
        SCOPED_TRACE(name);
        std::filesystem::remove(started);
        std::optional<GitResponseError> failure;
        const auto job =
            Job::create("Add", Job::Flags{Job::Flags::logged},
                        [&, run = run](JobMonitor& monitor) { failure = run(add, monitor, [] {}); });
        queue->schedule(job);
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(started); }));
        ASSERT_TRUE(std::filesystem::exists(lock)) << "git holds the index lock while the filter runs";
        job->monitor().cancel();
        ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
        EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->isCanceled()) << failure->toResultError().description().toStdString();
        EXPECT_TRUE(failure->process().leftBehindLocks().isEmpty());
        EXPECT_FALSE(std::filesystem::exists(lock)) << "git removed its lock on SIGTERM";
        EXPECT_FALSE(job->monitor().output().contains("stopped by force"));
        EXPECT_EQ(git_result("repo", {"status", "--porcelain"}).exit_code, 0);
    }
}

TEST_F(GitRequestTest, ALockThatAGitEndedByForceLeftBehindIsNamedAndKept) {
    // Another git's lock, there before the run; it must be neither named nor touched.
    const std::string othersLock = path("repo/.git/index.lock");
    write_file(othersLock, "");
    // A git that takes a reference's lock and ignores SIGTERM (its sleep inherits that), so only the
    // SIGKILL after the grace ends it.
    useScriptAsGit(
        "[ \"$1\" = --exec-path ] && { echo /usr/lib/git-core; exit 0; }\n"
        "trap '' TERM\nset -C\n: > .git/refs/heads/main.lock || exit 1\necho holding\nexec sleep 300\n");
    const QString ownLock = qpath("repo/.git/refs/heads/main.lock");
    struct ShortGrace {
        std::chrono::milliseconds saved = childCancelGrace();
        ShortGrace() { setChildCancelGrace(std::chrono::milliseconds(100)); }
        ~ShortGrace() { setChildCancelGrace(saved); }
    } shortGrace;
    const auto queue = JobQueue::create();
    for (const auto& [name, run] : cancelableRuns()) {
        SCOPED_TRACE(name);
        std::filesystem::remove(ownLock.toStdString());
        std::optional<GitResponseError> failure;
        const auto job =
            Job::create("Update", Job::Flags{Job::Flags::logged}, [&, run = run](JobMonitor& monitor) {
                failure = run(request({"update-ref", "refs/heads/main", "HEAD"}), monitor, [] {});
            });
        queue->schedule(job);
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(ownLock); }));
        job->monitor().cancel();
        ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
        EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->isCanceled()) << failure->toResultError().description().toStdString();
        EXPECT_EQ(failure->process().leftBehindLocks(), QStringList{ownLock});
        EXPECT_EQ(count(job->monitor().output(), leftBehindLockNotice(ownLock)), 1)
            << job->monitor().output().toStdString();
        EXPECT_FALSE(job->monitor().output().contains("index.lock"));
        EXPECT_TRUE(QFileInfo::exists(ownLock)) << "a lock is reported, never removed";
        EXPECT_TRUE(std::filesystem::exists(othersLock));
    }
}

TEST_F(GitRequestTest, FiltersKeepTheLinesTheyChoose) {
    commit_file("repo", "a", "1", "one");
    commit_file("repo", "b", "2", "two");
    commit_file("repo", "c", "3", "three");
    const GitResponse kept = request({"log", "--format=%s"})
                                 .execute([](const QString& line) { return line.startsWith('t'); },
                                          [](const QString&) { return true; }, nullptr, EnvPathMode::parent);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stdOut, "three\ntwo\n");
    EXPECT_EQ(kept->stdErr, "");
}

TEST_F(GitRequestTest, ALockedIndexIsRetried) {
    write_file("repo/staged.txt", "content");
    const std::string lock = path("repo/.git/index.lock");
    write_file(lock, "");
    JobMonitor monitor;
    ProcessOutputHandler output(monitor);
    // The other git "finishes" while the first retry waits.
    std::thread other([&] {
        eventually([&] { return monitor.output().contains("Repository is locked"); });
        std::this_thread::sleep_for(200ms);
        std::filesystem::remove(lock);
    });
    const ExecuteWithCallbackResponse response =
        request({"add", "--", "staged.txt"})
            .executeRetryingWhenLocked(EnvPathMode::brewAndParent, output, monitor, 3);
    other.join();
    ASSERT_TRUE(response) << monitor.output().toStdString();
    EXPECT_EQ(count(monitor.output(), QString::fromUtf8("\nRepository is locked. Retrying…\n\n")), 1);
    EXPECT_EQ(count(monitor.output(), "$ git add -- staged.txt\n\n"), 2);
    EXPECT_FALSE(output.fullOutput().contains("index.lock"));
    EXPECT_EQ(git("repo", {"diff", "--cached", "--name-only"}), "staged.txt\n");
}

TEST_F(GitRequestTest, ALockThatStaysGivesTheLockedRepositoryError) {
    write_file("repo/staged.txt", "content");
    write_file("repo/.git/index.lock", "");
    JobMonitor monitor;
    ProcessOutputHandler output(monitor);
    const auto start = std::chrono::steady_clock::now();
    const ExecuteWithCallbackResponse response =
        request({"add", "--", "staged.txt"})
            .executeRetryingWhenLocked(EnvPathMode::brewAndParent, output, monitor, 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind(), GitResponseError::Kind::errorExitCode);
    EXPECT_EQ(count(monitor.output(), "$ git add -- staged.txt\n\n"), 4);
    EXPECT_EQ(count(monitor.output(), "Repository is locked. Retrying"), 3);
    const std::optional<ResultError> locked = lockedRepositoryError(output.stderrText());
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->kind(), ResultError::Kind::repositoryIsLocked);
    EXPECT_TRUE(locked->description().contains("index.lock': File exists."));
}

TEST_F(GitRequestTest, CancelingTheJobKillsGitAndEverythingItStarted) {
    using Run = std::function<bool(const GitRequest&, JobMonitor&, CancelationToken&)>;
    const std::vector<std::pair<std::string, Run>> runs = {
        {"execute",
         [](const GitRequest& r, JobMonitor& m, CancelationToken&) {
             const GitResponse response = r.execute(false, &m);
             return !response && response.error().isCanceled();
         }},
        {"executeBt streamed",
         [](const GitRequest& r, JobMonitor& m, CancelationToken&) {
             ProcessOutputHandler output(m);
             const auto response = r.executeWithCallbackBt(EnvPathMode::parent, output, m);
             return !response && response.error().isCanceled();
         }},
        {"executeWithCallback",
         [](const GitRequest& r, JobMonitor& m, CancelationToken&) {
             const auto response = r.executeWithCallback({}, EnvPathMode::parent, {}, {}, &m);
             return !response && response.error().isCanceled();
         }},
        {"filtered execute",
         [](const GitRequest& r, JobMonitor& m, CancelationToken&) {
             const GitResponse response = r.execute({}, {}, &m, EnvPathMode::parent);
             return !response && response.error().isCanceled();
         }},
        {"executeData",
         [](const GitRequest& r, JobMonitor& m, CancelationToken& token) {
             m.setCancelationAction([&token] { token.cancel(); });
             const GitDataResponse response = r.executeData(&token);
             return !response && response.error().isCanceled();
         }},
    };
    const auto queue = JobQueue::create();
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        const std::string pids = path("pids-" + std::to_string(&run - &runs[0].second));
        GitRequest hang =
            request({"-c", "alias.hang=!f() { sleep 30 & echo $! > \"$1\"; echo $$ >> \"$1\"; wait; }; f",
                     "hang", QString::fromStdString(pids)});
        std::atomic<bool> canceled{false};
        const auto token = CancelationToken::create();
        const auto job =
            Job::create("Hang", Job::Flags{Job::Flags::logged},
                        [&, run = run](JobMonitor& monitor) { canceled = run(hang, monitor, *token); });
        const auto start = std::chrono::steady_clock::now();
        queue->schedule(job);
        ASSERT_TRUE(waitUntil([&] {
            const std::string text = read_file(pids);
            return std::count(text.begin(), text.end(), '\n') == 2;
        }));
        job->monitor().cancel();
        ASSERT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
        EXPECT_TRUE(canceled);
        EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
        std::istringstream lines(read_file(pids));
        pid_t sleeper = 0;
        pid_t shell = 0;
        lines >> sleeper >> shell;
        EXPECT_TRUE(
            eventually([&] { return tarn::test::processEnded(sleeper) && tarn::test::processEnded(shell); }));
    }
}

TEST_F(GitRequestTest, AGitEndedBySignalIsAFailure) {
    const QString fake = useScriptAsGit("kill -TERM $$\n");
    GitRequest r = request({"status"});
    JobMonitor monitor;
    ProcessOutputHandler output(monitor);
    EXPECT_FALSE(r.execute(true));
    EXPECT_FALSE(r.executeBt(true));
    EXPECT_FALSE(r.executeData());
    EXPECT_FALSE(r.execute({}, {}, nullptr, EnvPathMode::parent));
    EXPECT_FALSE(r.executeWithCallback({}, EnvPathMode::parent, {}, {}, &monitor));
    const auto streamed = r.executeWithCallbackBt(EnvPathMode::parent, output, monitor);
    ASSERT_FALSE(streamed);
    EXPECT_TRUE(streamed.error().toResultError().description().contains("ended by signal 15 (SIGTERM)"));
    const GitResponse bt = r.executeBt(true);
    EXPECT_TRUE(bt.error().toResultError().description().contains("SIGTERM"));
}

TEST_F(GitRequestTest, TheLicenceRefusalHasItsOwnError) {
    useScriptAsGit(
        "echo 'Agreeing to the Xcode/iOS license requires admin privileges, please run sudo' >&2\nexit 69\n");
    EXPECT_TRUE(
        request({"status"}).execute(true).error().is(GitResponseError::Kind::agreeingToXCodeLicenseRequired));
    EXPECT_TRUE(request({"status"})
                    .executeBt(true)
                    .error()
                    .is(GitResponseError::Kind::agreeingToXCodeLicenseRequired));
}

TEST_F(GitRequestTest, UrlUserInfoNeverReachesOutputOrLog) {
    tarn::test::LogCapture log;
    JobMonitor monitor;
    const GitResponse response =
        request({"ls-remote", "https://alice:s3cret@127.0.0.1:9/r.git"}).execute(false, &monitor);
    ASSERT_FALSE(response);
    EXPECT_TRUE(monitor.output().startsWith("$ git ls-remote https://***@127.0.0.1:9/r.git\n\n"));
    EXPECT_FALSE(monitor.output().contains("s3cret"));
    ASSERT_EQ(log.linesContaining("Git error 'ls-remote https://***@127.0.0.1:9/r.git':").size(), 1u);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
}

TEST_F(GitRequestTest, WorkingDirectoryMustExist) {
    write_file("a-file", "");
    const QString marker = qpath("ran");
    useScriptAsGit("[ \"$1\" = --exec-path ] || touch " + marker.toStdString() + "\n");
    tarn::test::LogCapture log;
    GitRequest r = request({"status"});
    r.currentDir = qpath("a-file");
    JobMonitor monitor;
    EXPECT_TRUE(r.execute(false).error().is(GitResponseError::Kind::workingDirectoryNotExists));
    EXPECT_EQ(r.execute(false).error().directory(), qpath("a-file"));
    EXPECT_TRUE(r.executeData().error().is(GitResponseError::Kind::workingDirectoryNotExists));
    EXPECT_TRUE(r.executeWithCallback({}, EnvPathMode::parent, {}, {}, &monitor)
                    .error()
                    .is(GitResponseError::Kind::workingDirectoryNotExists));
    const auto streamed = r.executeWithCallbackBt(EnvPathMode::parent, {}, {}, monitor);
    ASSERT_FALSE(streamed);
    EXPECT_EQ(streamed.error().process().kind(), ProcessError::Kind::workingDirectoryNotExists);
    EXPECT_FALSE(r.executeBt(true));
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_GE(log.linesContaining("Working directory '" + path("a-file") + "' doesn't exist").size(), 3u);
}

} // namespace
