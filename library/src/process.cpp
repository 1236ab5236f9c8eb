#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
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

class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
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

Result<Started> start(const Command& command) {
    BT_TRY(validate(command));

    std::optional<Pipe> input;
    if (!command.stdin_bytes.empty()) {
        BT_ASSIGN_OR_RETURN(input, make_pipe());
    }
    BT_ASSIGN_OR_RETURN(Pipe output, make_pipe());
    BT_ASSIGN_OR_RETURN(Pipe errors, make_pipe());

    SpawnSettings settings;
    posix_spawn_file_actions_t* actions = settings.actions();
    if (input) {
        BT_TRY(spawn_call(posix_spawn_file_actions_adddup2(actions, input->read.get(), STDIN_FILENO),
                          "prepare standard input"));
    } else {
        BT_TRY(spawn_call(posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
                          "prepare standard input"));
    }
    BT_TRY(spawn_call(posix_spawn_file_actions_adddup2(actions, output.write.get(), STDOUT_FILENO),
                      "prepare standard output"));
    BT_TRY(spawn_call(posix_spawn_file_actions_adddup2(actions, errors.write.get(), STDERR_FILENO),
                      "prepare standard error"));
    if (command.current_dir) {
        BT_TRY(spawn_call(posix_spawn_file_actions_addchdir_np(actions, command.current_dir->c_str()),
                          "prepare working directory"));
    }
    // Descriptors that other code of the application opened without O_CLOEXEC stay out of the child too.
    BT_TRY(spawn_call(posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1),
                      "prepare descriptors"));

    posix_spawnattr_t* attributes = settings.attributes();
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t all_signals;
    sigfillset(&all_signals);
    BT_TRY(spawn_call(posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                               POSIX_SPAWN_SETSIGDEF),
                      "prepare process attributes"));
    BT_TRY(spawn_call(posix_spawnattr_setpgroup(attributes, 0), "prepare process group"));
    BT_TRY(spawn_call(posix_spawnattr_setsigmask(attributes, &no_signals), "prepare signal mask"));
    // Signals the application ignores (SIGPIPE typically) are not ignored by the child.
    BT_TRY(spawn_call(posix_spawnattr_setsigdefault(attributes, &all_signals), "prepare signal actions"));

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& arg : command.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = child_environment(command);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const bool search_path = command.program.find('/') == std::string::npos;
    const int code = search_path
                         ? ::posix_spawnp(&pid, argv[0], actions, attributes, argv.data(), envp.data())
                         : ::posix_spawn(&pid, argv[0], actions, attributes, argv.data(), envp.data());
    if (code != 0)
        return std::unexpected(start_error(command, code));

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
