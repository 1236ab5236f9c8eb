/*
 * Runs git, or another program named by the request, as a child process and turns its end into a
 * response. A run first refuses a request that the factory did not make, then builds its
 * environment through RunEntries, spawns the child and reads both pipes while it runs. The
 * variants differ in what becomes of the output: whole text, raw bytes, filtered lines, or lines
 * handed to callbacks. After the child has ended, the credential grant is told the outcome before
 * the status is turned into a result, and a prompt canceled by the user turns a failure into a
 * cancelation. executeRetryingWhenLocked() repeats a run for as long as git reports a locked index
 * and retries are left.
 */
#include "Git/GitRequest.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QFileInfo>
#include <QStandardPaths>

#include "Extensions/Foundation/DataExtensions.h"
#include "Git/ChildProcess.h"
#include "Git/CredentialGrants.h"
#include "Git/GitLockFiles.h"
#include "Git/StreamedLines.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

const QString kLicenceText = QStringLiteral("Agreeing to the Xcode/iOS license requires admin privileges");
const QString kLockedNotice = QStringLiteral("\nRepository is locked. Retrying\u2026\n");

QString joinedArguments(const std::optional<QStringList>& arguments) {
    return arguments ? arguments->join(QLatin1Char(' ')) : QString();
}

// The prefix carries the opening quote and the format the closing one: "Git error '" with the
// arguments status -s logs as Git error 'status -s': and then the error text on the next line.
void logGitError(const char* prefix, const std::optional<QStringList>& arguments, const QString& stdErr) {
    TARN_LOG_WARNING("{}{}':\n{}", prefix, joinedArguments(arguments), stdErr);
}

// The license failure is known only by its text, not by its exit status, and its error carries
// neither the status nor the output.
GitResponseError failureOfExit(int32_t status, QString stdOut, QString stdErr) {
    if (stdErr.contains(kLicenceText))
        return GitResponseError::agreeingToXCodeLicenseRequired();
    return GitResponseError::unknownError(status, std::move(stdOut), std::move(stdErr));
}

// A request without a directory passes; a path that names a file does not.
bool workingDirectoryExists(const std::optional<QString>& directory) {
    return !directory || QFileInfo(*directory).isDir();
}

void logMissingWorkingDirectory(const QString& directory) {
    TARN_LOG_ERROR("Working directory '{}' doesn't exist", directory);
}

ChildCommand gitCommand(const GitRequest& request, const GitInstanceType& instance, QStringList env) {
    return ChildCommand{instance.gitPath(), request.currentDir, request.command.value_or(QStringList()),
                        std::move(env),     request.stdIn,      request.timeLimit};
}

// Takes off one character at most: "50%\r" becomes "50%", while a line without an ending, such as
// the last one of a pipe, stays whole.
QString withoutLineBreak(QString line) {
    if (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A canceled run whose git had to be ended by force names the locks it left behind in the job's output.
void reportLocksLeftBehind(const std::expected<int32_t, ProcessError>& status, JobMonitor* monitor) {
    // The locks travel in the ProcessError, so a child that exited by itself, with whatever
    // status, has none to report.
    if (status || !monitor)
        return;
    for (const QString& lock : status.error().leftBehindLocks())
        monitor->appendOutput(leftBehindLockNotice(lock));
}

// The entries that one run of a request takes on top of the git environment: the request's own and more,
// after what decides whether the run may use the credential channel. A run made to talk to remotes holds
// its grant until the run ends; another program gets the prompt variables emptied, so that neither it
// nor whatever it starts can reach the channel. cancel ends the run as canceled when the user cancels one
// of its credential prompts (the job's cancel); git's standard error goes through watched handlers, so
// that the grant sees the remote refuse the credentials it was given.
class RunEntries {
public:
    explicit RunEntries(const GitRequest& request, const EnvPairs& more = {},
                        std::function<void()> cancel = {}) {
        const QString token = QString::fromLatin1(CredentialGrants::tokenVariable());
        // This case comes first on purpose: a request that names its own program gets no grant,
        // even if it also lists credential remotes.
        if (request.path) {
            for (const char* name : {"GIT_ASKPASS", "SSH_ASKPASS", "SSH_ASKPASS_REQUIRE", "TarnProcessId"})
                entries_.append({QString::fromLatin1(name), QString()});
            entries_.append({token, QString()});
        } else if (request.credentialRemotes) {
            // The grant has to exist before the environment is built, because its token is one of
            // the entries. The callers therefore create a RunEntries first and keep it until the
            // child has ended.
            grant_ = std::make_unique<CredentialGrants::Grant>(*request.credentialRemotes, std::move(cancel));
            entries_.append({token, QString::fromLatin1(grant_->token())});
        } else {
            // The variable is set to nothing rather than left out, so the entries name it in all
            // three cases and only a granted run has a value in it.
            entries_.append({token, QString()});
        }
        entries_ += request.env.value_or(EnvPairs()) + more;
    }

    const EnvPairs& entries() const { return entries_; }

    void watchError(QByteArrayView text) const {
        if (grant_)
            grant_->watchError(text);
    }
    // The returned handler refers to this object, which must outlive the spawn that uses it. Kind
    // 0 is standard output and does not concern the grant. Standard error is shown to the grant
    // first and then passed on unchanged.
    RawLineHandler watched(RawLineHandler handler) const {
        if (!grant_)
            return handler;
        return [this, handler = std::move(handler)](uint8_t kind, QByteArrayView line) {
            if (kind != 0)
                watchError(line);
            handler(kind, line);
        };
    }
    // With a grant the result is never an empty handler, even when the one passed in is, so the
    // grant sees the error lines also when the caller does not want them.
    LineHandler watchedLines(LineHandler handler) const {
        if (!grant_)
            return handler;
        return [this, handler = std::move(handler)](const QString& line) {
            watchError(line.toUtf8());
            if (handler)
                handler(line);
        };
    }

    // A run that failed after the user canceled one of its prompts: a canceled run, not git's failure.
    bool canceledByUser() const { return grant_ && grant_->canceledByUser(); }

    // The run has ended with status: a credential that the user asked to remember is kept only when git
    // succeeded with it.
    void ended(const std::expected<int32_t, ProcessError>& status) const {
        // A child that could not be run or was ended counts as not succeeded, just like a non-zero
        // exit; the status is read only when there is one.
        if (grant_)
            grant_->ended(status && *status == 0);
    }

private:
    std::unique_ptr<CredentialGrants::Grant> grant_;
    EnvPairs entries_;
};

// The job's cancel, for a prompt that the user cancels.
std::function<void()> cancelOf(JobMonitor* monitor) {
    // Without a job there is nothing to cancel, and the grant gets an empty function. Otherwise
    // the function keeps a plain pointer, so the monitor must live at least as long as the run.
    if (!monitor)
        return {};
    return [monitor] { monitor->cancel(); };
}

GitResponseError canceledByUser() {
    return GitResponseError::processError(ProcessError::canceled());
}

// A request that did not come from the factory carries no guard: it never runs.
std::optional<GitResponseError> unguarded(const GitRequest& request) {
    // The callers check this before they log the command or touch the file system, so a refused
    // request leaves no trace in the job's output.
    if (request.madeByFactory())
        return std::nullopt;
    TARN_LOG_ERROR("Not running '{}': the request was not made by the request factory",
                   joinedArguments(request.command));
    return GitResponseError::btError(QStringLiteral("A git run was made without the request factory."));
}

// Standard output as text: a listing of file names through the file-name codec, anything else as UTF-8 and
// else ISO Latin 1.
std::optional<QString> decodedOutput(const GitRequest& request, const QByteArray& out) {
    if (request.fileNamesOutput)
        return FileNameBytes::decode(out);
    return DataExtensions::decodeString(out);
}

} // namespace

// Meant for reading, not for a shell: quotes inside an argument are not escaped. The arguments -c,
// push.default=upstream, push, --progress and "my remote" are shown as $ git push "my remote",
// since the progress option and the default setting are left out.
QString commandLineText(const QString& program, const std::optional<QStringList>& arguments) {
    QStringList shown;
    if (arguments) {
        for (const QString& argument : *arguments) {
            if (argument == QStringLiteral("--progress"))
                continue;
            shown.append(argument.contains(QLatin1Char(' ')) ? '"' + argument + '"' : argument);
        }
    }
    QString joined = shown.join(QLatin1Char(' '));
    // Works on the joined text because the option and its value are two separate arguments. The
    // trailing space belongs to the match, so that no gap is left before the next argument.
    joined.remove(QStringLiteral("-c push.default=upstream "));
    // A URL's user name, password or token is never shown or logged.
    return QStringLiteral("$ ") + program + ' ' + redactUrlUserInfo(joined) + '\n';
}

void logCommandLine(const QString& program, const std::optional<QStringList>& arguments,
                    JobMonitor& monitor) {
    // The text already ends with a line feed; the second one puts an empty line between the
    // command and its output.
    monitor.appendOutput(commandLineText(program, arguments) + '\n');
}

// The flag is only ever set here, so whoever reuses it for another run has to reset it. It is
// atomic and shared because the lines may arrive on another thread and the handler may outlive its
// creator. It is set before the line is passed on, so next can already see it.
LineHandler lockDetectingLineHandler(LineHandler next, std::shared_ptr<std::atomic<bool>> locked) {
    return [next = std::move(next), locked = std::move(locked)](const QString& line) {
        if (isIndexLockedMessage(line))
            locked->store(true);
        if (next)
            next(line);
    };
}

GitResponse GitRequest::execute(bool silent, JobMonitor* monitor) const {
    if (std::optional<GitResponseError> refused = unguarded(*this))
        return std::unexpected(std::move(*refused));
    if (monitor)
        logCommandLine(QStringLiteral("git"), command, *monitor);
    // Checked before the spawn, so that a missing folder gets its own error instead of a general
    // failure to start.
    if (!workingDirectoryExists(currentDir)) {
        logMissingWorkingDirectory(*currentDir);
        return std::unexpected(GitResponseError::workingDirectoryNotExists(*currentDir));
    }
    const GitInstanceType instance = currentGitInstance();
    // Declared before the environment that needs its entries and the handler that refers to it,
    // and used until the outcome is known.
    const RunEntries entries(*this, {}, cancelOf(monitor));
    const QStringList environment =
        spawnerEnvironment(gitProcessEnvironment(instance, EnvPathMode::brewAndParent, entries.entries()));
    QByteArray out;
    QByteArray err;
    const std::expected<int32_t, ProcessError> status = spawnChild(
        gitCommand(*this, instance, environment),
        entries.watched([&](uint8_t kind, QByteArrayView line) { (kind == 0 ? out : err).append(line); }),
        monitor ? cancelHook(*monitor) : CancelHook());
    // Comes before the returns below, so that the grant learns the outcome even when the output
    // then turns out to be undecodable.
    entries.ended(status);
    reportLocksLeftBehind(status, monitor);

    const QString stdErr = decodeStderr(err);
    const std::optional<QString> stdOut = decodedOutput(*this, out);
    // Decided before the exit status is looked at: output that can't be decoded gives a decode
    // error even if git failed as well.
    if (!stdOut)
        return std::unexpected(GitResponseError::decodeError());
    if (monitor) {
        // Only the copy for the job is redacted; the caller gets the text as git wrote it, since
        // it may have to parse it.
        monitor->appendOutput(redactUrlUserInfo(*stdOut) + '\n');
        monitor->appendOutput(redactUrlUserInfo(stdErr) + '\n');
    }
    // Must come before the general failure cases, which would report git's complaint about missing
    // credentials. A run that succeeded in spite of a canceled prompt stays a success.
    if ((!status || *status != 0) && entries.canceledByUser())
        return std::unexpected(canceledByUser());
    // A canceled job only silences the log; the result still follows from the status.
    const bool canceled = monitor && monitor->state() == JobMonitorState::canceled;
    if (!status) {
        if (!silent && !canceled && !status.error().is(ProcessError::Kind::canceled))
            logGitError("Git error '", command, status.error().toResultError().description());
        return std::unexpected(GitResponseError::processError(status.error()));
    }
    if (*status == 0)
        return GitOutput{*stdOut, stdErr};
    if (!silent && !canceled)
        logGitError("Git error '", command, stdErr);
    return std::unexpected(failureOfExit(*status, *stdOut, stdErr));
}

GitResponse GitRequest::executeBt(bool silent, JobMonitor* monitor) const {
    if (std::optional<GitResponseError> refused = unguarded(*this))
        return std::unexpected(std::move(*refused));
    if (monitor)
        logCommandLine(QStringLiteral("git"), command, *monitor);
    const GitInstanceType instance = currentGitInstance();
    QString program = path.value_or(instance.gitPath());
    // A bare name is looked up in this process's own PATH. If nothing is found the name stays as
    // it is, and the spawn decides what becomes of it. A name with a slash is taken as a path and
    // not looked up.
    if (!program.contains(QLatin1Char('/'))) {
        if (const QString found = QStandardPaths::findExecutable(program); !found.isEmpty())
            program = found;
    }
    const RunEntries entries(*this, {}, cancelOf(monitor));
    const QStringList environment =
        flattened(gitProcessEnvironmentPairs(instance, EnvPathMode::brewAndParent, entries.entries()));
    QByteArray out;
    QByteArray err;
    const std::expected<int32_t, ProcessError> spawned = spawnChild(
        ChildCommand{program, currentDir, command.value_or(QStringList()), environment, stdIn, timeLimit},
        [&](uint8_t kind, QByteArrayView line) { (kind == 0 ? out : err).append(line); },
        monitor ? cancelHook(*monitor) : CancelHook());
    reportLocksLeftBehind(spawned, monitor);
    if (!spawned) {
        // A canceled run stays one; any other failure is told as the start's (or the limit's) message.
        if (spawned.error().is(ProcessError::Kind::canceled))
            return std::unexpected(GitResponseError::processError(spawned.error()));
        // A btError already holds a message of its own; other kinds are put into words by their
        // description. Either way the caller gets a btError, not a processError.
        const ResultError error = spawned.error().toResultError();
        const QString message = error.is(ResultError::Kind::btError) ? error.message() : error.description();
        if (!silent)
            logGitError("Git error 'bt ", command, message);
        return std::unexpected(GitResponseError::btError(message));
    }
    const int32_t status = *spawned;
    // The handler above is not a watched one, so the grant gets the whole error text at once. This
    // has to happen before ended(), which settles what becomes of the credentials.
    entries.watchError(err);
    entries.ended(spawned);
    if (status != 0 && entries.canceledByUser())
        return std::unexpected(canceledByUser());

    const QString stdErr = decodeStderr(err);
    const std::optional<QString> stdOut = decodedOutput(*this, out);
    if (!stdOut)
        return std::unexpected(GitResponseError::decodeError());
    if (monitor) {
        monitor->appendOutput(redactUrlUserInfo(*stdOut) + '\n');
        monitor->appendOutput(redactUrlUserInfo(stdErr) + '\n');
    }
    if (status == 0)
        return GitOutput{*stdOut, stdErr};
    if (!silent && !(monitor && monitor->state() == JobMonitorState::canceled))
        logGitError("Git error 'bt ", command, stdErr);
    return std::unexpected(failureOfExit(status, *stdOut, stdErr));
}

namespace {

// A streamed run's outcome from its exit status: a child that could not run, or one that exited non-zero.
ExecuteWithCallbackResponse streamedOutcome(const std::expected<int32_t, ProcessError>& status) {
    if (!status)
        return std::unexpected(GitResponseError::processError(status.error()));
    if (*status != 0)
        return std::unexpected(GitResponseError::errorExitCode(*status));
    return {};
}

} // namespace

// Nothing of the output is kept: a non-zero exit returns the bare status. A caller that needs the
// error text must collect it in its handler, as executeRetryingWhenLocked() does through its
// output handler.
ExecuteWithCallbackResponse GitRequest::executeWithCallback(const EnvPairs& extraEnv, EnvPathMode envPathMode,
                                                            const LineHandler& stdoutPipeHandler,
                                                            const LineHandler& stderrPipeHandler,
                                                            JobMonitor* monitor) const {
    if (std::optional<GitResponseError> refused = unguarded(*this))
        return std::unexpected(std::move(*refused));
    if (monitor)
        logCommandLine(QStringLiteral("git"), command, *monitor);
    if (!workingDirectoryExists(currentDir))
        return std::unexpected(GitResponseError::workingDirectoryNotExists(*currentDir));
    const GitInstanceType instance = currentGitInstance();
    const RunEntries entries(*this, extraEnv, cancelOf(monitor));
    const QStringList environment =
        spawnerEnvironment(gitProcessEnvironment(instance, envPathMode, entries.entries()));
    // Both pipes are read as lines ended by a carriage return or a line feed.
    StreamedLines lines(true);
    // Either handler may be empty; the lines of that pipe are then read and dropped.
    const StreamedLines::Deliver deliver = [&](uint8_t kind, const QString& line) {
        const LineHandler& handler = kind == 0 ? stdoutPipeHandler : stderrPipeHandler;
        if (handler)
            handler(line);
    };
    const std::expected<int32_t, ProcessError> status = spawnChild(
        gitCommand(*this, instance, environment),
        entries.watched([&](uint8_t kind, QByteArrayView bytes) { lines.take(kind, bytes, deliver); }),
        monitor ? cancelHook(*monitor) : CancelHook());
    // The child has ended, so what is still held back as an unfinished line goes to the same
    // handlers now, before the caller gets the outcome.
    lines.finish(deliver);
    entries.ended(status);
    reportLocksLeftBehind(status, monitor);
    if ((!status || *status != 0) && entries.canceledByUser())
        return std::unexpected(canceledByUser());
    return streamedOutcome(status);
}

ExecuteWithCallbackResponse GitRequest::executeWithCallbackBt(EnvPathMode envPathMode,
                                                              const LineHandler& stdoutHandler,
                                                              const LineHandler& stderrHandler,
                                                              JobMonitor& monitor) const {
    if (std::optional<GitResponseError> refused = unguarded(*this))
        return std::unexpected(std::move(*refused));
    // Logs the short name "git" when the request names no program, though the full path of the git
    // instance is what runs.
    logCommandLine(path.value_or(QStringLiteral("git")), command, monitor);
    const GitInstanceType instance = currentGitInstance();
    SpawnWithCallbackInner inner;
    inner.path = path.value_or(instance.gitPath());
    inner.currentDir = currentDir;
    inner.arguments = command.value_or(QStringList());
    const RunEntries entries(*this, {}, cancelOf(&monitor));
    inner.env = flattened(gitProcessEnvironmentPairs(instance, envPathMode, entries.entries()));
    inner.stdIn = stdIn;
    inner.stdoutHandler = stdoutHandler;
    // The error lines pass through the grant here, because this spawn takes finished lines and not
    // the raw bytes that watched() wraps.
    inner.stderrHandler = entries.watchedLines(stderrHandler);
    inner.monitor = &monitor;
    inner.timeLimit = timeLimit;
    const std::expected<int32_t, ProcessError> status = inner.spawn();
    entries.ended(status);
    reportLocksLeftBehind(status, &monitor);
    if ((!status || *status != 0) && entries.canceledByUser())
        return std::unexpected(canceledByUser());
    return streamedOutcome(status);
}

ExecuteWithCallbackResponse GitRequest::executeWithCallbackBt(EnvPathMode envPathMode,
                                                              ProcessOutputHandler& outputHandler,
                                                              JobMonitor& monitor) const {
    // The handlers hold plain references, which is enough because the call below returns only
    // after the spawn has given its status.
    return executeWithCallbackBt(
        envPathMode, [&](const QString& line) { outputHandler.stdoutLine(line); },
        [&](const QString& line) { outputHandler.stderrLine(line); }, monitor);
}

// Each filter sees a line without its break and decides whether it is kept; an empty filter keeps
// nothing of its pipe. Kept lines end in a line feed whatever ended them before: "10%\rdone\n"
// with a filter that accepts only "done" returns "done\n".
GitResponse GitRequest::execute(const LineFilter& stdoutPipeHandler, const LineFilter& stderrPipeHandler,
                                JobMonitor* cancellationToken, EnvPathMode envPathMode) const {
    if (std::optional<GitResponseError> refused = unguarded(*this))
        return std::unexpected(std::move(*refused));
    JobMonitor* monitor = cancellationToken;
    if (monitor)
        logCommandLine(QStringLiteral("git"), command, *monitor);
    if (!workingDirectoryExists(currentDir)) {
        logMissingWorkingDirectory(*currentDir);
        return std::unexpected(GitResponseError::workingDirectoryNotExists(*currentDir));
    }
    const GitInstanceType instance = currentGitInstance();
    const RunEntries entries(*this, {}, cancelOf(monitor));
    const QStringList environment =
        spawnerEnvironment(gitProcessEnvironment(instance, envPathMode, entries.entries()));
    QString keptOut;
    QString keptErr;
    StreamedLines lines(true);
    const StreamedLines::Deliver deliver = [&](uint8_t kind, const QString& line) {
        const QString text = withoutLineBreak(line);
        const LineFilter& filter = kind == 0 ? stdoutPipeHandler : stderrPipeHandler;
        if (filter && filter(text))
            (kind == 0 ? keptOut : keptErr) += text + '\n';
    };
    const std::expected<int32_t, ProcessError> status = spawnChild(
        gitCommand(*this, instance, environment),
        entries.watched([&](uint8_t kind, QByteArrayView bytes) { lines.take(kind, bytes, deliver); }),
        monitor ? cancelHook(*monitor) : CancelHook());
    lines.finish(deliver);
    entries.ended(status);
    reportLocksLeftBehind(status, monitor);
    if ((!status || *status != 0) && entries.canceledByUser())
        return std::unexpected(canceledByUser());
    if (!status)
        return std::unexpected(GitResponseError::processError(status.error()));
    if (*status == 0)
        return GitOutput{keptOut, keptErr};
    // The log and the error hold only what the filter kept. The license failure is likewise
    // recognized only if the filter lets its line through.
    logGitError("Git error '", command, keptErr);
    return std::unexpected(failureOfExit(*status, keptOut, keptErr));
}

// Returns standard output as bytes, for content that need not be text. There is no job here, so
// neither the command line nor locks left behind are reported; canceling goes through the token
// instead.
GitDataResponse GitRequest::executeData(CancelationToken* cancelationToken,
                                        const std::optional<EnvPairs>& environmentVariables) const {
    if (std::optional<GitResponseError> refused = unguarded(*this))
        return std::unexpected(std::move(*refused));
    if (!workingDirectoryExists(currentDir)) {
        logMissingWorkingDirectory(*currentDir);
        return std::unexpected(GitResponseError::workingDirectoryNotExists(*currentDir));
    }
    const GitInstanceType instance = currentGitInstance();
    std::function<void()> cancel;
    // The token is used in two directions: a prompt canceled by the user cancels it, and the hook
    // below gives it the action that ends the child. Both keep the plain pointer, so the token
    // must outlive the run.
    if (cancelationToken)
        cancel = [cancelationToken] { cancelationToken->cancel(); };
    const RunEntries entries(*this, environmentVariables.value_or(EnvPairs()), std::move(cancel));
    const QStringList environment =
        spawnerEnvironment(gitProcessEnvironment(instance, EnvPathMode::brewAndParent, entries.entries()));
    CancelHook hook;
    if (cancelationToken) {
        hook = [cancelationToken](std::function<void()> action) {
            cancelationToken->setCancelationAction(std::move(action));
        };
    }
    QByteArray out;
    QByteArray err;
    const std::expected<int32_t, ProcessError> status = spawnChild(
        gitCommand(*this, instance, environment),
        entries.watched([&](uint8_t kind, QByteArrayView line) { (kind == 0 ? out : err).append(line); }),
        hook);
    entries.ended(status);
    if ((!status || *status != 0) && entries.canceledByUser())
        return std::unexpected(canceledByUser());
    const QString stdErr = decodeStderr(err);
    if (!status) {
        if (!status.error().is(ProcessError::Kind::canceled))
            logGitError("Git error '", command, status.error().toResultError().description());
        return std::unexpected(GitResponseError::processError(status.error()));
    }
    if (*status == 0)
        return GitDataOutput{out, stdErr};
    // Needed for the error only, so bytes that are not text become an empty string here and do not
    // hide the exit status.
    const QString stdOut = DataExtensions::decodeString(out).value_or(QString());
    logGitError("Git error '", command, stdErr);
    return std::unexpected(failureOfExit(*status, stdOut, stdErr));
}

ExecuteWithCallbackResponse GitRequest::executeRetryingWhenLocked(EnvPathMode envPathMode,
                                                                  ProcessOutputHandler& outputHandler,
                                                                  JobMonitor& monitor, int retryCount) const {
    // Counts retries, not runs: 3 allows up to four runs, with waits of 500, 1000 and 1500 ms
    // between them. Zero or a negative number gives a single run.
    const int limit = std::max(retryCount, 0);
    for (int attempt = 0;; ++attempt) {
        // The lock check below reads the collected error text. Without clearing, the message of an
        // earlier attempt would make a later, different failure look like a locked index.
        outputHandler.clear();
        if (attempt > 0) {
            monitor.appendOutput(kLockedNotice + '\n');
            std::this_thread::sleep_for(std::chrono::milliseconds(500) * attempt);
            // A job canceled while it waits starts no further git.
            if (monitor.state() == JobMonitorState::canceled)
                return std::unexpected(GitResponseError::processError(ProcessError::canceled()));
        }
        ExecuteWithCallbackResponse response = executeWithCallback(
            EnvPairs(), envPathMode, [&](const QString& line) { outputHandler.stdoutLine(line); },
            [&](const QString& line) { outputHandler.stderrLine(line); }, &monitor);
        // Only a git that ran and exited non-zero can be worth another try. Success, a
        // cancelation, a failed start or a missing folder is returned at once.
        if (response || !response.error().is(GitResponseError::Kind::errorExitCode))
            return response;
        // After the last allowed attempt the lock failure itself is returned, with its messages
        // still in the output handler.
        if (attempt == limit || !isIndexLockedMessage(outputHandler.stderrText()))
            return response;
    }
}

QString GitRequest::defaultShellEnvPath() {
    // The leading :: picks the free function; without it the name would mean this member, which
    // would call itself without end.
    return ::defaultShellEnvPath();
}
