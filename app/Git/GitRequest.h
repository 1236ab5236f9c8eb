#pragma once

// One git command and the ways to run it. Requests are made with GitRequestFactory.h, which takes the
// working directory from the repository. Every operation gives the child the environment of
// GitEnvironment, runs synchronously on the calling thread (as a rule a job's thread), and never throws:
// failures come back as GitResponseError values, which callers turn into GitResult values with
// GitResponseError::toResult().
//
// All runs go through Git/ChildProcess.h. A run given a JobMonitor (executeData: a CancelationToken), or else
// the job running on its thread, can cancel its child, ending it and all it started (SIGTERM for git to drop
// its locks, SIGKILL after a grace) and failing as canceled; a run that nobody can cancel has a time limit
// (unattendedTimeLimit). A lock that a SIGKILL left is named in the job's output and the error, and left
// where it is. The application ends every child that still runs as it quits.
//
// The streamed runs read standard error as a terminal shows it (TerminalLines): every progress report
// arrives when git writes it, and a line that git rewrote in place arrives once, in the state that stayed.
//
// Arguments taken from repositories or users must come after "--" (GitArguments.h); the command line
// written to a job's output and every log line show URLs without their user-info.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Git/GitEnvironment.h"
#include "Git/ProcessOutputHandler.h"
#include "Jobs/JobMonitor.h"
#include "Models/CancelationToken.h"
#include "Models/GitResponseError.h"
#include "Models/GitResult.h"

struct GitOutput {
    QString stdOut;
    QString stdErr;
};

struct GitDataOutput {
    // Standard output as git wrote it.
    QByteArray stdoutData;
    QString stdErr;
};

using GitResponse = std::expected<GitOutput, GitResponseError>;
using GitDataResponse = std::expected<GitDataOutput, GitResponseError>;
// The outcome of the streamed runs, whose output went to line handlers.
using ExecuteWithCallbackResponse = std::expected<void, GitResponseError>;
// The outcome of a custom command's shell run.
using ShellStringResponse = std::expected<GitOutput, ProcessError>;

// Receives one decoded line with its terminator (a line feed, or a carriage return where git rewrites a
// progress line).
using LineHandler = std::function<void(const QString& line)>;
// Receives one decoded line without its terminator; true keeps it in the collected text.
using LineFilter = std::function<bool(const QString& line)>;

// Made only by the request factory (GitRequestFactory.h), which guards every request: a request made any
// other way does not run (each run fails with a bug error), so that no git run can miss the guard.
struct GitRequest {
    // Executable to run instead of git; honoured by executeBt and executeWithCallbackBt only.
    std::optional<QString> path;
    // Working directory of the child; the application's when absent.
    std::optional<QString> currentDir;
    // The arguments after the executable.
    std::optional<QStringList> command;
    // Extra environment entries on top of the git environment.
    std::optional<EnvPairs> env;
    // Written to the child's standard input, which is then closed; without it the input is the null device.
    std::optional<QByteArray> stdIn;
    // The addresses of the remotes that the run talks to: only then does it get a grant of the credential
    // channel (CredentialGrants.h), for those remotes and for as long as it runs. A run of another program
    // (path) never gets the channel: its credential prompt variables are emptied.
    std::optional<QStringList> credentialRemotes;
    // Standard output is decoded with the file-name codec (Utils/FileNameBytes.h), which gives every byte
    // string a text that encodes back to it, instead of as UTF-8 and else ISO Latin 1: for a listing of
    // file names, which may be any bytes, whose names must equal the library's for the same files.
    bool fileNamesOutput = false;
    // How long git may run before it is ended (as a cancel ends it) and the run fails with
    // timeLimitText (Git/ChildProcess.h); none for no limit of its own (a run that nobody can cancel then
    // has unattendedTimeLimit).
    std::optional<std::chrono::milliseconds> timeLimit;

    // Collects both outputs, decoded. Fails with unknownError (both texts) on a non-zero exit, logged as a
    // warning unless silent is set or the monitor was canceled.
    GitResponse execute(bool silent, JobMonitor* monitor = nullptr) const;
    // The same with path honoured (a name without "/" looked for on PATH) and no working-directory check;
    // a failure to run is a btError with its message, but a canceled run stays canceled.
    GitResponse executeBt(bool silent, JobMonitor* monitor = nullptr) const;
    // Streams every line to the handlers; errorExitCode on a non-zero exit. The child's extra environment
    // is the request's entries, then extraEnv.
    ExecuteWithCallbackResponse executeWithCallback(const EnvPairs& env, EnvPathMode envPathMode,
                                                    const LineHandler& stdoutPipeHandler,
                                                    const LineHandler& stderrPipeHandler,
                                                    JobMonitor* monitor) const;
    // Streams through SpawnWithCallbackInner (path honoured; the request's env is the extra environment).
    ExecuteWithCallbackResponse executeWithCallbackBt(EnvPathMode envPathMode,
                                                      const LineHandler& stdoutHandler,
                                                      const LineHandler& stderrHandler,
                                                      JobMonitor& monitor) const;
    ExecuteWithCallbackResponse executeWithCallbackBt(EnvPathMode envPathMode,
                                                      ProcessOutputHandler& outputHandler,
                                                      JobMonitor& monitor) const;
    // Streams lines without terminators through the filters and collects the kept ones, each followed by
    // a line feed.
    GitResponse execute(const LineFilter& stdoutPipeHandler, const LineFilter& stderrPipeHandler,
                        JobMonitor* cancellationToken, EnvPathMode envPathMode) const;
    // Collects standard output as bytes; environmentVariables come on top of the request's env.
    GitDataResponse executeData(CancelationToken* cancelationToken = nullptr,
                                const std::optional<EnvPairs>& environmentVariables = std::nullopt) const;
    // executeWithCallback into outputHandler, run again while git reports a locked index: at most
    // retryCount more times, after 0.5, 1.0, 1.5 … seconds, with a notice in the job's output each time.
    ExecuteWithCallbackResponse executeRetryingWhenLocked(EnvPathMode envPathMode,
                                                          ProcessOutputHandler& outputHandler,
                                                          JobMonitor& monitor, int retryCount) const;

    static QString defaultShellEnvPath();

    // Whether the request factory made this request.
    bool madeByFactory() const { return madeByFactory_; }

private:
    friend struct GitRequestFactoryStamp;
    bool madeByFactory_ = false;
};

// The readable command line: "$ ", the program, the arguments ("--progress" left out, an argument with a
// space in double quotes, "-c push.default=upstream " removed), a line feed and an empty line.
QString commandLineText(const QString& program, const std::optional<QStringList>& arguments);
void logCommandLine(const QString& program, const std::optional<QStringList>& arguments, JobMonitor& monitor);

// Wraps a standard-error handler for commands with a lock-retry loop of their own: sets locked when a line
// says that the index is locked, then passes the line on.
LineHandler lockDetectingLineHandler(LineHandler next, std::shared_ptr<std::atomic<bool>> locked);
