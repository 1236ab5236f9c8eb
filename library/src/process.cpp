#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "unique_fd.h"

extern char** environ;

namespace process {

namespace {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// Both ends close on exec, and neither takes a standard descriptor number (a parent started with one of
// them closed would otherwise see the child's dup2 onto that number do nothing).
Result<Pipe> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::unexpected(Error::from_errno(errno).context("create pipe"));
    Pipe result{UniqueFd(ends[0]), UniqueFd(ends[1])};
    for (UniqueFd* end : {&result.read, &result.write}) {
        if (end->get() > STDERR_FILENO)
            continue;
        const int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (moved < 0)
            return std::unexpected(Error::from_errno(errno).context("create pipe"));
        *end = UniqueFd(moved);
    }
    return result;
}

Result<void> set_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return std::unexpected(Error::from_errno(errno).context("make pipe non-blocking"));
    return {};
}

std::string shown_with_nul(std::string_view text) {
    std::string shown;
    for (char c : text)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

// Text with a NUL byte cannot reach the child intact, and an environment name with '=' would set another
// variable than the one asked for: both are refused before anything starts.
Result<void> validate(const Command& command) {
    if (command.program.find('\0') != std::string::npos)
        return std::unexpected(Error("program path holds a nul byte"));
    if (command.current_dir && command.current_dir->find('\0') != std::string::npos)
        return std::unexpected(Error("working directory holds a nul byte"));
    for (size_t i = 0; i < command.args.size(); ++i)
        if (const size_t nul = command.args[i].find('\0'); nul != std::string::npos)
            return std::unexpected(Error::format("argument {} holds a nul byte at position {}", i + 1, nul));
    for (const auto& [name, value] : command.env) {
        if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string::npos)
            return std::unexpected(
                Error::format("invalid environment variable name '{}'", shown_with_nul(name)));
        if (value.find('\0') != std::string::npos)
            return std::unexpected(
                Error::format("value of environment variable '{}' holds a nul byte", name));
    }
    return {};
}

std::vector<std::string> child_environment(const Command& command) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    for (const auto& [name, value] : command.env) {
        std::erase_if(entries, [&](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::string signal_name(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : std::string("unknown signal");
}

// Writing to a pipe whose reader has gone raises SIGPIPE, whose default action would end the whole
// application. It is blocked on this thread while the input is written, and one raised by those writes is
// taken before the old mask returns.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &set_, &old_mask_);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;
    ~SigpipeBlock() {
        if (raised_ && !was_pending_) {
            const timespec no_wait{};
            while (::sigtimedwait(&set_, nullptr, &no_wait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    void note_broken_pipe() { raised_ = true; }

private:
    sigset_t set_;
    sigset_t old_mask_;
    bool was_pending_ = false;
    bool raised_ = false;
};

struct Started {
    pid_t pid = -1;
    UniqueFd stdin_write;
    UniqueFd stdout_read;
    UniqueFd stderr_read;
};

Result<void> spawn_call(int code, const char* what) {
    if (code != 0)
        return std::unexpected(Error::from_errno(code).context(what));
    return {};
}

// A start failure is the system's error; when a working directory was given and is not one, the message
// says so, since the system answers the same "No such file or directory" for a missing program.
Error start_error(const Command& command, int code) {
    if (command.current_dir) {
        struct stat info {};
        const int problem = ::stat(command.current_dir->c_str(), &info) != 0 ? errno
                            : !S_ISDIR(info.st_mode)                         ? ENOTDIR
                                                                             : 0;
        if (problem != 0)
            return Error::from_errno(problem).context(
                fmt::format("working directory '{}'", *command.current_dir));
    }
    return Error::from_errno(code);
}

// The files that exec tries in turn: the program itself when it holds a '/', otherwise each folder of the
// application's PATH (the current folder for an empty entry) joined with it, as execvp searches.
std::vector<std::string> exec_candidates(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return {program};
    const char* path = ::getenv("PATH");
    const std::string_view folders = path ? std::string_view(path) : std::string_view("/usr/bin:/bin");
    std::vector<std::string> candidates;
    size_t begin = 0;
    for (;;) {
        const size_t end = folders.find(':', begin);
        const size_t length = end == std::string_view::npos ? end : end - begin;
        const std::string_view folder = folders.substr(begin, length);
        candidates.push_back(folder.empty() ? program : std::string(folder) + "/" + program);
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    return candidates;
}

// Everything the child does between fork and exec, prepared before the fork: after it only calls that
// are safe in the child of a threaded process are made (no allocation, no lock).
struct ChildPlan {
    std::vector<std::string> candidates;
    std::vector<char*> argv;
    std::vector<char*> envp;
    const char* current_dir = nullptr;
    int stdin_fd = -1; // -1: the null device
    int stdout_fd = -1;
    int stderr_fd = -1;
    // Tells the parent the errno of a failed start; closed by a successful exec.
    int report_fd = -1;
    pid_t parent = 0;
};

// Tells the parent why the child could not start, and ends the child.
[[noreturn]] void fail_start(int report_fd, int code) {
    while (::write(report_fd, &code, sizeof code) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The child's side. It leads a process group of its own, is ended with SIGTERM when the thread that
// started it goes (with the application, should that end without ending it), has the default action for
// every signal and none blocked, and holds only its three standard descriptors and the report pipe.
[[noreturn]] void become_child(const ChildPlan& plan) {
    const auto fail = [&](int code) { fail_start(plan.report_fd, code); };
    if (::setpgid(0, 0) != 0)
        fail(errno);
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        fail(errno);
    // The parent may have gone before the death signal was asked for.
    if (::getppid() != plan.parent)
        ::_exit(127);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &standard, nullptr);
    }
    // The null device opened on a closed standard input is already in place.
    const int input = plan.stdin_fd >= 0 ? plan.stdin_fd : ::open("/dev/null", O_RDONLY);
    if (input < 0)
        fail(errno);
    if ((input != STDIN_FILENO && ::dup2(input, STDIN_FILENO) < 0) ||
        ::dup2(plan.stdout_fd, STDOUT_FILENO) < 0 || ::dup2(plan.stderr_fd, STDERR_FILENO) < 0)
        fail(errno);
    if (plan.current_dir && ::chdir(plan.current_dir) != 0)
        fail(errno);
    // Descriptors that other code of the application opened without O_CLOEXEC stay out of the child too.
    const auto close_between = [](unsigned first, unsigned last) {
        if (first > last)
            return;
        if (::close_range(first, last, 0) != 0) {
            for (unsigned fd = first; fd <= last && fd < 65536; ++fd)
                ::close(static_cast<int>(fd));
        }
    };
    const auto report = static_cast<unsigned>(plan.report_fd);
    close_between(STDERR_FILENO + 1, report - 1);
    close_between(report + 1, ~0U);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    int code = ENOENT;
    for (const std::string& candidate : plan.candidates) {
        ::execve(candidate.c_str(), plan.argv.data(), plan.envp.data());
        // As execvp: a folder without the program, or one that may not be searched, lets the next one try.
        if (errno == EACCES)
            code = EACCES;
        else if (errno != ENOENT && errno != ENOTDIR) {
            code = errno;
            break;
        }
    }
    fail_start(plan.report_fd, code);
}

Result<Started> start(const Command& command) {
    BT_TRY(validate(command));

    std::optional<Pipe> input;
    if (!command.stdin_bytes.empty()) {
        BT_ASSIGN_OR_RETURN(input, make_pipe());
    }
    BT_ASSIGN_OR_RETURN(Pipe output, make_pipe());
    BT_ASSIGN_OR_RETURN(Pipe errors, make_pipe());
    BT_ASSIGN_OR_RETURN(Pipe report, make_pipe());

    ChildPlan plan;
    plan.candidates = exec_candidates(command.program);
    plan.argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& arg : command.args)
        plan.argv.push_back(const_cast<char*>(arg.c_str()));
    plan.argv.push_back(nullptr);
    std::vector<std::string> environment = child_environment(command);
    for (auto& entry : environment)
        plan.envp.push_back(entry.data());
    plan.envp.push_back(nullptr);
    plan.current_dir = command.current_dir ? command.current_dir->c_str() : nullptr;
    plan.stdin_fd = input ? input->read.get() : -1;
    plan.stdout_fd = output.write.get();
    plan.stderr_fd = errors.write.get();
    plan.report_fd = report.write.get();
    plan.parent = ::getpid();

    // No handler of the application may run in the child before its signals are set back: all are
    // blocked across the fork, and the parent's mask comes back right after it.
    sigset_t all_signals;
    sigfillset(&all_signals);
    sigset_t old_mask;
    BT_TRY(spawn_call(::pthread_sigmask(SIG_SETMASK, &all_signals, &old_mask), "block signals"));
    const pid_t pid = ::fork();
    if (pid == 0)
        become_child(plan);
    const int fork_error = errno;
    ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    if (pid < 0)
        return std::unexpected(Error::from_errno(fork_error).context("start child"));

    // Closed here, the report pipe ends at the child's exec: nothing to read means the program runs.
    report.write.reset();
    int failure = 0;
    ssize_t read = 0;
    while ((read = ::read(report.read.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (read == static_cast<ssize_t>(sizeof failure)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return std::unexpected(start_error(command, failure));
    }

    Started started;
    started.pid = pid;
    if (input)
        started.stdin_write = std::move(input->write);
    started.stdout_read = std::move(output.read);
    started.stderr_read = std::move(errors.read);
    return started;
}

// Waits until the child has ended without reaping it, so that a signal racing with the end still finds the
// identifier unused; then marks the token, reaps, and answers the raw status. asked_to_end tells whether
// the token had asked the child to end.
Result<int> wait_for(pid_t pid, CancelState* cancel, bool& asked_to_end) {
    siginfo_t info{};
    int wait_error = 0;
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            wait_error = errno;
            break;
        }
    }
    asked_to_end = cancel ? cancel->mark_reaped(wait_error == 0) : false;
    if (wait_error != 0)
        return std::unexpected(Error::from_errno(wait_error).context("wait for child"));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::unexpected(Error::from_errno(errno).context("wait for child"));
    }
    return status;
}

// A child ended by a signal did not finish its work: that is a failure naming the signal. Once the token
// had asked the child to end, a signal or a non-zero exit (git or a hook that caught the SIGTERM) is the
// cancellation; a clean exit means the work was done before the request took effect.
Result<int> exit_code_of(int status, bool asked_to_end) {
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (asked_to_end && code != 0)
            return std::unexpected(Error::canceled().context(fmt::format("exited with code {}", code)));
        return code;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const std::string text = fmt::format("ended by signal {} ({})", signal, signal_name(signal));
        if (asked_to_end)
            return std::unexpected(Error::canceled().context(text));
        return std::unexpected(Error(text));
    }
    return std::unexpected(Error::format("ended with unknown wait status {}", status));
}

// Moves the input into the child and both outputs out of it, all three at once, until every pipe is done.
Result<void> exchange(Started& child, const std::string& input, Output& output) {
    if (child.stdin_write)
        BT_TRY(set_nonblocking(child.stdin_write.get()));
    BT_TRY(set_nonblocking(child.stdout_read.get()));
    BT_TRY(set_nonblocking(child.stderr_read.get()));

    SigpipeBlock sigpipe;
    size_t written = 0;
    char buffer[65536];
    while (child.stdin_write || child.stdout_read || child.stderr_read) {
        pollfd fds[3];
        UniqueFd* owners[3];
        nfds_t count = 0;
        if (child.stdin_write) {
            fds[count] = {child.stdin_write.get(), POLLOUT, 0};
            owners[count++] = &child.stdin_write;
        }
        for (UniqueFd* fd : {&child.stdout_read, &child.stderr_read}) {
            if (*fd) {
                fds[count] = {fd->get(), POLLIN, 0};
                owners[count++] = fd;
            }
        }
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(Error::from_errno(errno).context("poll child pipes"));
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            UniqueFd& fd = *owners[i];
            if (&fd == &child.stdin_write) {
                const size_t chunk = std::min<size_t>(input.size() - written, sizeof buffer);
                const ssize_t n = ::write(fd.get(), input.data() + written, chunk);
                if (n > 0) {
                    written += static_cast<size_t>(n);
                    if (written == input.size())
                        fd.reset();
                } else if (n < 0 && errno == EPIPE) {
                    // The child stopped reading its input; its exit status tells whether that was a failure.
                    sigpipe.note_broken_pipe();
                    fd.reset();
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    return std::unexpected(Error::from_errno(errno).context("write child stdin"));
                }
                continue;
            }
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n > 0) {
                (&fd == &child.stdout_read ? output.stdout_bytes : output.stderr_bytes)
                    .append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                fd.reset();
            } else if (errno != EAGAIN && errno != EINTR) {
                return std::unexpected(Error::from_errno(errno).context(
                    &fd == &child.stdout_read ? "read child stdout" : "read child stderr"));
            }
        }
    }
    return {};
}

// Writes the whole input with blocking writes (the reader threads drain the outputs meanwhile).
Result<void> write_input(UniqueFd& fd, const std::string& input) {
    SigpipeBlock sigpipe;
    size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(fd.get(), input.data() + written, input.size() - written);
        if (n >= 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EPIPE) {
            sigpipe.note_broken_pipe();
            break;
        }
        const int error = errno;
        fd.reset();
        return std::unexpected(Error::from_errno(error).context("write child stdin"));
    }
    fd.reset();
    return {};
}

// One reader thread's work: lines of its pipe to the callback, under the lock both readers share.
Result<void> read_lines(const UniqueFd& fd, StreamKind kind, const LineCallback& on_line,
                        std::mutex& callback_mutex) {
    const auto deliver = [&](std::string_view line) {
        std::lock_guard lock(callback_mutex);
        if (on_line)
            on_line(kind, line);
    };
    // Standard error also breaks at carriage returns: git's progress reports arrive as git writes them.
    const std::string_view breaks = kind == StreamKind::Stderr ? std::string_view("\n\r") : "\n";
    std::string pending;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(Error::from_errno(errno).context(
                kind == StreamKind::Stdout ? "read child stdout" : "read child stderr"));
        }
        if (n == 0)
            break;
        std::string_view chunk(buffer, static_cast<size_t>(n));
        while (!chunk.empty()) {
            const size_t end = chunk.find_first_of(breaks);
            if (end == std::string_view::npos) {
                pending.append(chunk);
                break;
            }
            if (pending.empty()) {
                deliver(chunk.substr(0, end + 1));
            } else {
                pending.append(chunk.substr(0, end + 1));
                deliver(pending);
                pending.clear();
            }
            chunk.remove_prefix(end + 1);
        }
    }
    if (!pending.empty())
        deliver(pending);
    return {};
}

struct Reader {
    std::thread thread;
    Result<void> outcome;
};

Result<void> start_reader(Reader& reader, UniqueFd fd, StreamKind kind, const LineCallback& on_line,
                          std::mutex& callback_mutex) {
    try {
        reader.thread = std::thread([&reader, fd = std::move(fd), kind, &on_line, &callback_mutex]() mutable {
            reader.outcome = read_lines(fd, kind, on_line, callback_mutex);
            fd.reset();
        });
    } catch (const std::system_error& error) {
        return std::unexpected(Error(error.what()).context("start output reader"));
    }
    return {};
}

// The thread that sends the SIGKILL once the grace after a token's SIGTERM has run out. It ends when the
// child is marked reaped, which every road of a spawn passes; it is joined before the spawn returns.
class Watch {
public:
    Watch() = default;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() {
        if (thread_.joinable())
            thread_.join();
    }

    Result<void> start(CancelState& cancel) {
        try {
            thread_ = std::thread([&cancel] { cancel.watch(); });
        } catch (const std::system_error& error) {
            return std::unexpected(Error(error.what()).context("start cancel watch"));
        }
        return {};
    }

private:
    std::thread thread_;
};

Result<int> spawn_inner(const Command& command, const LineCallback& on_line, CancelState& cancel,
                        bool watched) {
    if (cancel.kill_requested())
        return std::unexpected(Error::canceled());
    BT_ASSIGN_OR_RETURN(Started child, start(command));
    cancel.record(child.pid);

    Watch watch;
    Result<void> outcome{};
    if (watched)
        outcome = watch.start(cancel);
    std::mutex callback_mutex;
    Reader readers[2];
    if (outcome)
        outcome = start_reader(readers[0], std::move(child.stdout_read), StreamKind::Stdout, on_line,
                               callback_mutex);
    if (outcome)
        outcome = start_reader(readers[1], std::move(child.stderr_read), StreamKind::Stderr, on_line,
                               callback_mutex);
    if (!outcome) {
        // Without its watch and both readers the child cannot be served; it is ended so that the wait
        // below returns.
        ::killpg(child.pid, SIGKILL);
        child.stdin_write.reset();
    } else if (child.stdin_write) {
        outcome = write_input(child.stdin_write, command.stdin_bytes);
    }

    // Every callback has returned once both readers are joined, also on failure: the caller's context
    // stays valid only until this function returns.
    for (Reader& reader : readers) {
        if (!reader.thread.joinable())
            continue;
        reader.thread.join();
        if (outcome && !reader.outcome)
            outcome = std::move(reader.outcome);
    }
    bool asked_to_end = false;
    BT_ASSIGN_OR_RETURN(const int status, wait_for(child.pid, &cancel, asked_to_end));
    BT_TRY(outcome);
    return exit_code_of(status, asked_to_end);
}

Result<Output> run_inner(const Command& command) {
    BT_ASSIGN_OR_RETURN(Started child, start(command));
    Output output;
    const Result<void> exchanged = exchange(child, command.stdin_bytes, output);
    if (!exchanged)
        ::killpg(child.pid, SIGKILL);
    child.stdin_write.reset();
    child.stdout_read.reset();
    child.stderr_read.reset();
    bool asked_to_end = false;
    BT_ASSIGN_OR_RETURN(const int status, wait_for(child.pid, nullptr, asked_to_end));
    BT_TRY(exchanged);
    BT_ASSIGN_OR_RETURN(output.exit_code, exit_code_of(status, false));
    return output;
}

} // namespace

Result<void> CancelState::kill() {
    std::lock_guard lock(mutex_);
    kill_requested_ = true;
    if (!pid_ || reaped_ || terminated_)
        return {};
    if (::killpg(*pid_, SIGTERM) == 0) {
        terminated_ = true;
        changed_.notify_all();
        return {};
    }
    if (errno == ESRCH)
        return {};
    return std::unexpected(Error::from_errno(errno).context("kill process cancellation token"));
}

void CancelState::set_grace(std::chrono::milliseconds grace) {
    std::lock_guard lock(mutex_);
    grace_ = std::max(grace, std::chrono::milliseconds(0));
    changed_.notify_all();
}

bool CancelState::forced() {
    std::lock_guard lock(mutex_);
    return forced_;
}

bool CancelState::kill_requested() {
    std::lock_guard lock(mutex_);
    return kill_requested_;
}

void CancelState::record(pid_t pid) {
    std::lock_guard lock(mutex_);
    pid_ = pid;
    reaped_ = false;
    terminated_ = false;
    forced_ = false;
    // A kill that came while the child was being started would otherwise be lost.
    if (kill_requested_ && ::killpg(pid, SIGTERM) == 0)
        terminated_ = true;
    changed_.notify_all();
}

void CancelState::watch() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return terminated_ || reaped_; });
    const auto asked = std::chrono::steady_clock::now();
    while (!reaped_) {
        if (std::chrono::steady_clock::now() >= asked + grace_) {
            // The leader is not reaped yet, so its identifier still names this group.
            if (pid_ && ::killpg(*pid_, SIGKILL) == 0)
                forced_ = true;
            return;
        }
        changed_.wait_until(lock, asked + grace_);
    }
}

bool CancelState::mark_reaped(bool ended) {
    std::lock_guard lock(mutex_);
    // The leader has ended and still holds its identifier, so the group can be named safely one last time:
    // processes of it that let go of the pipes and outlived the SIGTERM end with it.
    if (ended && terminated_ && !forced_ && pid_)
        ::killpg(*pid_, SIGKILL);
    reaped_ = true;
    changed_.notify_all();
    return terminated_;
}

Result<Output> run(const Command& command) {
    return add_context(run_inner(command), [&] { return fmt::format("run '{}'", command.program); });
}

Result<int> spawn(const Command& command, const LineCallback& on_line,
                  const std::shared_ptr<CancelState>& cancel) {
    CancelState local;
    return add_context(spawn_inner(command, on_line, cancel ? *cancel : local, cancel != nullptr),
                       [&] { return fmt::format("run process '{}'", command.program); });
}

} // namespace process
