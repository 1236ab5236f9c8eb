#pragma once

// Running child processes (in practice git): to the end with both outputs collected, or streamed line by
// line with a token that kills the child's whole process group from another thread.
//
// Every child starts as the leader of a new process group, with an empty signal mask and default signal
// dispositions, and inherits only its three standard descriptors. A child ended by a signal is a failure
// that names the signal, never an exit status.

#include <sys/types.h>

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

// Called with every output line (its line feed included, a last line without one as it is). The bytes are
// valid during the call only. Never called twice at the same time.
using LineCallback = std::function<void(StreamKind kind, std::string_view line)>;

// What a cancellation token shares with the spawn that uses it.
class CancelState {
public:
    // Kills the process group of the child recorded here. Without a child (not yet started, or already
    // reaped) nothing is signalled, but a child recorded later is killed at once. The signal is sent under
    // the lock, so that it never reaches a group whose identifier was reused after the child was reaped.
    Result<void> kill();

    // The spawn's side: whether a kill came before the start, the started child, and the moment just
    // before the child is reaped (answering whether the token's SIGKILL reached it).
    bool kill_requested();
    void record(pid_t pid);
    bool mark_reaped();

private:
    std::mutex mutex_;
    std::optional<pid_t> pid_;
    // Set once the child has been waited for: its identifier may then name another process group.
    bool reaped_ = false;
    bool kill_requested_ = false;
    // A SIGKILL reached the group through this token.
    bool killed_ = false;
};

// Runs the command to the end, writing its input while reading both outputs. Errors carry the context
// "run '<program>'".
Result<Output> run(const Command& command);

// Runs the command to the end, handing every output line to on_line from two reader threads, and answers
// the exit code. Errors carry the context "run process '<program>'"; a child killed through cancel (when
// given) is a canceled error.
Result<int> spawn(const Command& command, const LineCallback& on_line,
                  const std::shared_ptr<CancelState>& cancel);

} // namespace process
