#include "Git/ChildProcess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QFileInfo>

#include "Extensions/Bt/ProcessSpawner.h"
#include "Git/GitLockFiles.h"
#include "Git/StreamedLines.h"
#include "Jobs/RunningJob.h"
#include "Platform/Log.h"

namespace {

std::atomic<int64_t> cancelGraceMilliseconds{2000};
std::atomic<int64_t> unattendedLimitMilliseconds{120000};

// The cancel action of a run that a job's action starts without one of its own: the job's monitor holds
// it as its running child's action (RunningJob), beside the action the job may have set. None when no job
// runs on this thread, or when its job was canceled already: what a canceled job still runs (the clean-up of
// its work, say) is not ended at once, but has the limit of runs that nobody can cancel.
CancelHook runningJobHook() {
    JobMonitor* monitor = RunningJob::monitor();
    if (!monitor || monitor->state() == JobMonitorState::canceled)
        return {};
    return [monitor](std::function<void()> action) {
        const std::function<void()> kill = action;
        RunningJob::setChildAction(*monitor, std::move(action));
        // A cancel that came before the action was set would otherwise be lost; one that comes right
        // between the two steps ends the child twice, which changes nothing.
        if (kill && monitor->state() == JobMonitorState::canceled)
            kill();
    };
}

// The run's library token. A cancel action may be copied out of its monitor and called late; once the
// run has ended the box kills nothing, and the token lives until the last copy is gone.
class KillBox {
public:
    KillBox()
        : token_(std::chrono::milliseconds(cancelGraceMilliseconds.load())) {}
    KillBox(const KillBox&) = delete;
    KillBox& operator=(const KillBox&) = delete;

    const ProcessKillToken& token() const { return token_; }

    void kill() {
        std::lock_guard lock(mutex_);
        if (ended_)
            return;
        token_.kill();
    }

    void end() {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }

    // Whether the child outlived the grace and was ended by SIGKILL.
    bool forced() const { return token_.forced(); }

private:
    std::mutex mutex_;
    bool ended_ = false;
    ProcessKillToken token_;
};

// Holds the kill action in the cancel hook for one run.
class InstalledKill {
public:
    // Without a hook, the job that runs on this thread (if any) cancels the run.
    explicit InstalledKill(const CancelHook& hook)
        : box_(std::make_shared<KillBox>())
        , hook_(hook ? hook : runningJobHook()) {
        if (hook_)
            hook_([box = box_] { box->kill(); });
    }
    ~InstalledKill() { remove(); }
    InstalledKill(const InstalledKill&) = delete;
    InstalledKill& operator=(const InstalledKill&) = delete;

    const ProcessKillToken& token() const { return box_->token(); }
    const std::shared_ptr<KillBox>& box() const { return box_; }
    // Whether a cancel action was installed, so that the run can be ended at all.
    bool hooked() const { return static_cast<bool>(hook_); }
    bool forced() const { return box_->forced(); }

    void remove() {
        if (removed_)
            return;
        removed_ = true;
        if (hook_)
            hook_({});
        box_->end();
    }

private:
    std::shared_ptr<KillBox> box_;
    CancelHook hook_;
    bool removed_ = false;
};

// The kill boxes of the children running now, for endRunningChildren.
std::mutex runningLock;
std::set<std::shared_ptr<KillBox>>& runningChildren() {
    static std::set<std::shared_ptr<KillBox>> instance;
    return instance;
}

// Holds a run's box among the running children while its child runs.
class RunningChild {
public:
    explicit RunningChild(std::shared_ptr<KillBox> box)
        : box_(std::move(box)) {
        std::lock_guard lock(runningLock);
        runningChildren().insert(box_);
    }
    ~RunningChild() {
        std::lock_guard lock(runningLock);
        runningChildren().erase(box_);
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

private:
    std::shared_ptr<KillBox> box_;
};

// Ends a run's child when it is still running once its time limit has passed; whether it did.
class TimeLimit {
public:
    TimeLimit(std::optional<std::chrono::milliseconds> limit, std::shared_ptr<KillBox> box) {
        if (!limit)
            return;
        watcher_ = std::thread([this, limit = *limit, box = std::move(box)] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                expired_ = true;
                box->kill();
            }
        });
    }
    ~TimeLimit() { stop(); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

    // Called once the child has ended.
    void stop() {
        if (!watcher_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watcher_.join();
    }
    bool expired() const { return expired_; }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool expired_ = false;
    std::thread watcher_;
};

struct RawContext {
    const RawLineHandler* handler;
};

extern "C" void rawOutputCallback(void* context, uint8_t kind, const uint8_t* bytes, uint64_t length) {
    const auto* raw = static_cast<const RawContext*>(context);
    if (!raw || !bytes || !*raw->handler)
        return;
    (*raw->handler)(kind,
                    QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length)));
}

// The locks of a run ended by a signal that were not there when it started: what its git had no time to
// remove, kept in mind as Tarn's own (GitLockFiles::isLeftBehindByTarn). The locks of other gits stay
// unnamed and untouched.
QStringList locksLeftBehind(const ChildCommand& command, const std::optional<GitLockFiles>& before) {
    if (!before || !command.currentDir)
        return {};
    const GitLockFiles now = GitLockFiles::present(*command.currentDir);
    const QStringList left = now.createdSince(*before);
    now.rememberLeftBehindByTarn(left);
    for (const QString& lock : left)
        TARN_LOG_WARNING("'{}' was ended by a signal and left '{}' behind", command.path, lock);
    return left;
}

// What the user is told of a child that a signal ended, once: how it ended and the locks it left.
QString endedBySignalText(const ChildCommand& command, const QString& signal, const QStringList& locks) {
    QString text = QFileInfo(command.path).fileName() + QStringLiteral(" was ended by ") + signal +
                   QStringLiteral(" before it finished.");
    for (const QString& lock : locks)
        text += QStringLiteral("\nIt left '") + lock + QStringLiteral("' behind.");
    return text;
}

std::expected<int32_t, ProcessError> spawnPrepared(const ChildCommand& command, void* context,
                                                   ProcessOutputCallback callback, InstalledKill& kill) {
    // The repository's locks are listed first, so that a run that a signal ends can name those it left.
    std::optional<GitLockFiles> locksBefore;
    if (command.currentDir)
        locksBefore = GitLockFiles::present(*command.currentDir);
    // A run that nobody can cancel is never left to wait for ever.
    const std::optional<std::chrono::milliseconds> timeLimit =
        command.timeLimit ? command.timeLimit
                          : (kill.hooked() ? std::nullopt : std::optional(unattendedTimeLimit()));
    SpawnEnd end;
    bool expired = false;
    {
        const RunningChild running(kill.box());
        TimeLimit limit(timeLimit, kill.box());
        end = ProcessSpawn::run(
            ProcessStart{command.path, command.currentDir, command.arguments, command.env, command.stdIn},
            context, callback, kill.token());
        limit.stop();
        expired = limit.expired();
    }
    kill.remove();
    const bool canceled = end.kind == SpawnEnd::Kind::canceled;
    if (canceled && expired) {
        const QStringList left = kill.forced() ? locksLeftBehind(command, locksBefore) : QStringList();
        TARN_LOG_WARNING("'{}' in '{}' outlived its time limit of {} ms and was ended", command.path,
                         command.currentDir.value_or(QString()), timeLimit->count());
        QString text = timeLimitText(QFileInfo(command.path).fileName(), *timeLimit);
        for (const QString& lock : left)
            text += QStringLiteral(" It left \"%1\" behind.").arg(lock);
        return std::unexpected(ProcessError::generic(text));
    }
    if (canceled)
        return std::unexpected(
            ProcessError::canceled(kill.forced() ? locksLeftBehind(command, locksBefore) : QStringList()));
    if (end.signal)
        return std::unexpected(ProcessError::generic(
            endedBySignalText(command, *end.signal, locksLeftBehind(command, locksBefore))));
    if (end.kind == SpawnEnd::Kind::failed)
        return std::unexpected(ProcessError::btError(end.failure));
    return end.status;
}

// The state of one SpawnWithCallbackInner run, the context of its callback. Standard output keeps a
// program's own carriage returns inside its lines.
struct StreamedRun {
    const SpawnWithCallbackInner* inner;
    StreamedLines lines{false};

    void deliver(uint8_t kind, const QString& text) const {
        const TextLineHandler& handler = kind == 0 ? inner->stdoutHandler : inner->stderrHandler;
        if (!handler) {
            TARN_LOG_WARNING("Callback target is invalid");
            return;
        }
        handler(text);
    }
};

extern "C" void streamedOutputCallback(void* context, uint8_t kind, const uint8_t* bytes, uint64_t length) {
    auto* run = static_cast<StreamedRun*>(context);
    if (!run || !run->inner || !bytes) {
        TARN_LOG_ERROR("Invalid callback arguments when running long process");
        return;
    }
    run->lines.take(kind,
                    QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length)),
                    [run](uint8_t stream, const QString& text) { run->deliver(stream, text); });
}

} // namespace

bool isExecutableFile(const QString& path) {
    const QByteArray native = path.toUtf8();
    struct stat info {};
    return !native.isEmpty() && ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(native.constData(), X_OK) == 0;
}

void endRunningChildren() {
    std::vector<std::shared_ptr<KillBox>> running;
    {
        std::lock_guard lock(runningLock);
        running.assign(runningChildren().begin(), runningChildren().end());
    }
    if (!running.empty())
        TARN_LOG_INFO("Ending {} child processes that still run", running.size());
    for (const std::shared_ptr<KillBox>& box : running)
        box->kill();
}

bool endRunningChildrenAndWait(std::chrono::milliseconds bound) {
    endRunningChildren();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        size_t left = 0;
        {
            std::lock_guard lock(runningLock);
            left = runningChildren().size();
        }
        if (left == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            TARN_LOG_WARNING("{} child processes still run as Tarn ends", left);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::chrono::milliseconds unattendedTimeLimit() {
    return std::chrono::milliseconds(unattendedLimitMilliseconds.load());
}

void setUnattendedTimeLimit(std::chrono::milliseconds limit) {
    unattendedLimitMilliseconds = limit.count();
}

QString timeLimitText(const QString& program, std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(limit).count();
    return QStringLiteral("%1 did not finish within %2 seconds and was ended.")
        .arg(program, QString::number(seconds, 'g', 3));
}

std::chrono::milliseconds childCancelGrace() {
    return std::chrono::milliseconds(cancelGraceMilliseconds.load());
}

void setChildCancelGrace(std::chrono::milliseconds grace) {
    cancelGraceMilliseconds = grace.count();
}

CancelHook cancelHook(JobMonitor& monitor) {
    return [&monitor](std::function<void()> action) { monitor.setCancelationAction(std::move(action)); };
}

std::expected<int32_t, ProcessError> spawnChild(const ChildCommand& command, const RawLineHandler& onLine,
                                                const CancelHook& cancel) {
    if (!isExecutableFile(command.path)) {
        TARN_LOG_WARNING("'{}' is not executable", command.path);
        return std::unexpected(ProcessError::launchPathIsNotExecutable(command.path));
    }
    InstalledKill kill(cancel);
    RawContext context{&onLine};
    return spawnPrepared(command, &context, rawOutputCallback, kill);
}

std::expected<int32_t, ProcessError> SpawnWithCallbackInner::spawn() const {
    InstalledKill kill(monitor ? cancelHook(*monitor) : CancelHook());
    if (currentDir && !QFileInfo(*currentDir).isDir()) {
        TARN_LOG_ERROR("Working directory '{}' doesn't exist", *currentDir);
        return std::unexpected(ProcessError::workingDirectoryNotExists(*currentDir));
    }
    if (!isExecutableFile(path)) {
        TARN_LOG_WARNING("'{}' is not executable", path);
        return std::unexpected(ProcessError::launchPathIsNotExecutable(path));
    }
    const ChildCommand command{path, currentDir, arguments, env, stdIn, timeLimit};
    StreamedRun run{this};
    const std::expected<int32_t, ProcessError> status =
        spawnPrepared(command, &run, streamedOutputCallback, kill);
    run.lines.finish([&run](uint8_t stream, const QString& text) { run.deliver(stream, text); });
    return status;
}
