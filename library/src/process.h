#pragma once

// Running child processes (in practice git): to the end with both outputs collected, or streamed line by
// line with a token that ends the child's whole process group from another thread.
//
// Every child starts as the leader of a new process group, with an empty signal mask and default signal
// dispositions, and inherits only its three standard descriptors. It gets SIGTERM from the system when the
// thread that started it ends, which every run outlives: so a child still running when the application
// ends in any way (a crash included) is asked to end too. A child ended by a signal is a failure that names
// the signal, never an exit status.
//
// A token ends a child gently first: SIGTERM to the group, on which git removes the lock files it holds
// ("index.lock", a reference's ".lock"), and SIGKILL only when the group is still there after the token's
// grace. A SIGKILL leaves git no time to clean up, so the token remembers that it had to send one.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.h"

namespace process {

struct Command {
    // Used as given when it holds a '/', otherwise searched for on the application's PATH.
    std::string program;
    std::optional<std::string> current_dir{};
    // The arguments after the program.
    std::vector<std::string> args{};
    // Added to the inherited environment in order; a later pair replaces an earlier one of the same name.
    std::vector<std::pair<std::string, std::string>> env{};
    // Empty: the child's standard input is the null device; otherwise a pipe fed these bytes, then closed.
    std::string stdin_bytes{};
};

struct Output {
    int exit_code = 0;
    std::string stdout_bytes;
    std::string stderr_bytes;
};

enum class StreamKind : uint8_t { Stdout = 0, Stderr = 1 };

// Called with every output line (its line break included, a last line without one as it is). A line of
// standard output ends at a line feed; a line of standard error also at a carriage return, because git
// rewrites its progress reports in place with carriage returns and each report must arrive when git
// writes it ("a\r\n" gives "a\r" and "\n"). The bytes are valid during the call only. Never called
// twice at the same time.
using LineCallback = std::function<void(StreamKind kind, std::string_view line)>;

// What a cancellation token shares with the spawn that uses it.
class CancelState {
public:
    static constexpr std::chrono::milliseconds kDefaultGrace{2000};

    // Asks the child recorded here to end: SIGTERM to its process group, and SIGKILL when the group has
    // not ended within the grace (the spawn's watch sends it). Without a child (not yet started, or
    // already reaped) nothing is signalled, but a child recorded later is asked at once. Signals are sent
    // under the lock, so that none reaches a group whose identifier was reused after the child was reaped.
    Result<void> kill();

    // The time between the SIGTERM and the SIGKILL; a change reaches a watch that is already waiting.
    void set_grace(std::chrono::milliseconds grace);
    // Whether the grace ran out and a SIGKILL ended the group.
    bool forced();

    // The spawn's side: whether a kill came before the start, the started child, the watch that sends the
    // SIGKILL after the grace (run on a thread of its own until the child is reaped), and the moment just
    // before the child is reaped (ended: the wait saw it end), answering whether the token had asked the
    // child to end.
    bool kill_requested();
    void record(pid_t pid);
    void watch();
    bool mark_reaped(bool ended);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<pid_t> pid_;
    std::chrono::milliseconds grace_ = kDefaultGrace;
    // Set once the child has been waited for: its identifier may then name another process group.
    bool reaped_ = false;
    bool kill_requested_ = false;
    // A SIGTERM reached the group through this token.
    bool terminated_ = false;
    // The grace ran out and a SIGKILL reached the group.
    bool forced_ = false;
};

// Runs the command to the end, writing its input while reading both outputs. Errors carry the context
// "run '<program>'".
Result<Output> run(const Command& command);

// Runs the command to the end, handing every output line to on_line from two reader threads, and answers
// the exit code. Errors carry the context "run process '<program>'". Once cancel (when given) has asked
// the child to end, every ending but a clean exit (status 0) is a canceled error: a signal, or the
// non-zero status of a child that caught the SIGTERM and exited.
Result<int> spawn(const Command& command, const LineCallback& on_line,
                  const std::shared_ptr<CancelState>& cancel);

} // namespace process
