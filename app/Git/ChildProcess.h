#pragma once

// The application's bridge to the library's process spawner (Extensions/Bt/ProcessSpawner.h): a collecting
// run, and streamed runs whose lines reach the caller as they arrive and whose child
// (with every process it started) a job's cancel action ends.
//
// Canceling asks the child's process group to end with SIGTERM, on which git removes its lock files, and
// ends it with SIGKILL only when it is still there after childCancelGrace(). A lock file that such a
// SIGKILL, or any other signal that ended the child, left behind in the run's repository is named in the
// error and kept in mind as Tarn's own (GitLockFiles); it is never removed here.
//
// A child ended by a signal or by its cancel action never counts as success: the library fails such a run,
// and the runner reports it as a ProcessError (canceled for the cancel action's end; generic with
// timeLimitText for a child ended at its time limit; for any other signal a generic one that says how the
// child ended and names the locks it left).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "Extensions/Bt/ProcessSpawner.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResponseError.h"

// What a child is started with. env holds alternating names and values added to the application's own
// environment, later ones replacing earlier ones of the same name. A child that is still running when
// timeLimit has passed is ended as a canceled one is, and its run fails with an error that says so. A run
// without a time limit that nobody can cancel (no cancel action given, and no job running on the thread
// or only a canceled one) has unattendedTimeLimit().
struct ChildCommand {
    QString path;
    std::optional<QString> currentDir;
    QStringList arguments;
    QStringList env;
    std::optional<QByteArray> stdIn;
    std::optional<std::chrono::milliseconds> timeLimit = std::nullopt;
};

// The time a canceled child has between the SIGTERM and the SIGKILL: two seconds unless set (tests
// shorten it). Read when a run starts.
std::chrono::milliseconds childCancelGrace();
void setChildCancelGrace(std::chrono::milliseconds grace);

// The time limit of a run that nobody can cancel: two minutes unless set (tests shorten it). Read when a
// run starts.
std::chrono::milliseconds unattendedTimeLimit();
void setUnattendedTimeLimit(std::chrono::milliseconds limit);

// Asks every child that a spawn started and that is still running to end, as a cancel does (SIGTERM, and
// SIGKILL once the grace has passed), and returns at once: what the application does as it quits, so
// that no git outlives it. Their runs fail as canceled. Any thread.
void endRunningChildren();
// The same, then waits until no child runs any more, at most bound; whether none does. What main does
// last, for the children started on threads that nobody joins and those started since the first call.
bool endRunningChildrenAndWait(std::chrono::milliseconds bound);

// The text of the error of a run ended because it outlived its time limit.
QString timeLimitText(const QString& program, std::chrono::milliseconds limit);

// Installs the action that kills a run (a non-empty function) and removes it again (an empty one): the
// cancel action of a JobMonitor or of a CancelationToken (a run given a canceled monitor is ended at once).
// A run given none is canceled with the job that runs on its thread (RunningJob::monitor()) while that job
// is not canceled.
using CancelHook = std::function<void(std::function<void()> action)>;
CancelHook cancelHook(JobMonitor& monitor);

// One output line as raw bytes: kind 0 standard output, 1 standard error; the line feed included.
using RawLineHandler = std::function<void(uint8_t kind, QByteArrayView line)>;

// Runs command through the library's spawner, handing every line to onLine (on the library's reader threads,
// one call at a time; standard-error lines also end at carriage returns); while the child runs, cancel
// (when given) holds an action that ends its process group. Answers the exit status or the failure
// (canceled when that action ended the child, with the locks left behind in command's folder). Starts
// nothing when the executable is not an executable file.
std::expected<int32_t, ProcessError> spawnChild(const ChildCommand& command, const RawLineHandler& onLine,
                                                const CancelHook& cancel);

using TextLineHandler = std::function<void(const QString& line)>;

// One streamed run whose lines reach text handlers. Lines of standard output end at line feeds; lines of
// standard error also at carriage returns, so that each of git's rewritten progress reports arrives on
// its own when git writes it, and they reach stderrHandler as TerminalLines hands them on (a rewritten
// line that is not a progress report only when it stays on screen).
struct SpawnWithCallbackInner {
    QString path;
    std::optional<QString> currentDir;
    QStringList arguments;
    QStringList env;
    std::optional<QByteArray> stdIn;
    TextLineHandler stdoutHandler;
    TextLineHandler stderrHandler;
    // Its cancel action kills the run while it lasts.
    JobMonitor* monitor = nullptr;
    std::optional<std::chrono::milliseconds> timeLimit;

    std::expected<int32_t, ProcessError> spawn() const;
};

// Whether path names an existing file that this user may execute (not a directory).
bool isExecutableFile(const QString& path);
