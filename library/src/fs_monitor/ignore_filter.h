#pragma once

// The monitor thread's side of the file-system monitor: the registry of watched repositories, the decision
// which changed path concerns which repository and how (git-directory state, or a working-tree path that
// can affect status), pausing, debouncing and the delivery of batches. Everything here belongs to the one
// monitor thread, which receives its input as FilterMessages; nothing is locked.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "fs_monitor/channel.h"
#include "gitignore/gitignore.h"

namespace fs_monitor::ignore_filter {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// Bits of the change mask handed to the application.
enum FsChangeKinds : uint32_t {
    CONFIG = 1,
    HEAD = 2,
    REFS = 4,
    REFTABLE = 8,
    OPERATION_STATE = 16,
    INDEX = 32,
    WORKTREE = 64,
};
// Every git-directory bit: what a rescan reports.
inline constexpr uint32_t ALL_GIT_DIR_KINDS = 63;
inline constexpr size_t MAX_PENDING_PATHS = 1000;
inline constexpr std::chrono::milliseconds QUIET_TIME{400};
inline constexpr std::chrono::seconds MAX_DELAY{2};
inline constexpr std::chrono::milliseconds RESUME_GRACE{400};
inline constexpr std::chrono::milliseconds LOOP_WAIT{250};

// ---- Messages ---------------------------------------------------------------------------------------------

namespace message {
struct Event {
    std::string path; // absolute
};
struct Rescan {
    std::optional<std::string> path; // none: events were lost everywhere
};
struct AddGitDir {
    std::string id;
    std::string git_dir;
};
struct Watch {
    std::string id;
    std::string work_dir;
    std::string git_dir; // the common git directory
    std::string index_path;
    // The private git directory of a linked worktree: the per-worktree files of the common git directory
    // (HEAD, index, operation state) then belong to the main worktree, not to this repository.
    std::optional<std::string> worktree_git_dir{};
};
struct Unwatch {
    std::string id;
};
struct Pause {
    std::string id;
};
struct Resume {
    std::string id;
};
struct SetSubmodules {
    std::string id;
    std::vector<std::string> paths;
};
} // namespace message

using FilterMessage = std::variant<message::Event, message::Rescan, message::AddGitDir, message::Watch,
                                   message::Unwatch, message::Pause, message::Resume, message::SetSubmodules>;

using MessageChannel = Channel<FilterMessage>;

// ---- Per-repository filter state --------------------------------------------------------------------------

namespace index_sets {
struct Stale {};
struct Ready {
    std::unordered_set<std::string> tracked;  // lower-cased when ignore_case
    std::unordered_set<std::string> gitlinks; // never lower-cased
};
struct Unavailable {};
} // namespace index_sets

using IndexSets = std::variant<index_sets::Stale, index_sets::Ready, index_sets::Unavailable>;

struct RepoFilterState;
struct NotARepository {};
using SubmoduleState = std::variant<std::unique_ptr<RepoFilterState>, NotARepository>;

struct RepoFilterState {
    IndexSets index_sets = index_sets::Stale{};
    std::string work_dir;
    std::string git_dir;
    std::optional<std::string> worktree_git_dir;
    std::string index_path;
    std::optional<gitignore::IgnoreStack> ignore_stack;
    std::optional<std::string> last_ignored_dir;
    std::unordered_map<std::string, std::shared_ptr<const gitignore::IgnoreFile>> gitignore_cache;
    std::map<std::string, SubmoduleState> submodule_states;
    bool ignore_case = false;
};

struct WatchedRepository {
    RepoFilterState state;
    std::vector<std::string> pending_paths;
    std::unordered_set<std::string> pending_set; // the same paths, for the duplicate test
    std::vector<std::string> submodule_paths;
    TimePoint last_event{};
    std::optional<TimePoint> first_event;
    std::optional<TimePoint> resumed_at;
    uint32_t kinds = 0;
    bool overflow = false;
    bool paused = false;
};

struct IgnoreFilter {
    // Both maps are consulted from the deepest directory up, and every repository whose directory holds a
    // changed path is given it: a repository nested in another's working tree (a linked worktree inside
    // the main one, say) receives its own paths, and the one around it only those of its submodules.
    std::map<std::string, std::vector<std::string>> git_dirs;
    std::map<std::string, std::vector<std::string>> work_dirs;
    std::map<std::string, WatchedRepository> repositories;
    // The monotonic clock; tests replace it.
    std::function<TimePoint()> now = [] { return Clock::now(); };
};

// ---- Operations -------------------------------------------------------------------------------------------

void handle_message(IgnoreFilter& filter, FilterMessage message);

// The whole decision for one absolute changed path. Never fails.
void handle_event(IgnoreFilter& filter, std::string_view path);

// A change kept for a repository: a git-directory kind without a path, or WORKTREE with a path, or
// WORKTREE without one (the batch then names no path).
void record_change(WatchedRepository& repository, uint32_t kind, std::optional<std::string_view> path,
                   TimePoint now);

bool is_tracked(RepoFilterState& state, std::string_view rel_path);
bool is_ignored(RepoFilterState& state, std::string_view rel_path, std::optional<std::string_view> abs_path);

void reset_caches(RepoFilterState& state);
void invalidate_gitignore(RepoFilterState& state, std::string_view rel_path);
void reset_submodule_index_sets(RepoFilterState& state);

// The ".gitignore" of directory d ("" for the root), read once and cached (its absence too).
std::shared_ptr<const gitignore::IgnoreFile> dir_ignore_file(RepoFilterState& state, const std::string& d);

// Hands a batch to the application: the id and the paths as NUL-terminated strings, valid during the call.
using Deliver =
    std::function<void(const char* id, uint32_t kinds, const char* const* paths, uint64_t paths_len)>;

// The delivery pass: every repository that is due gets its batch, and its pending record is reset.
void deliver_due(IgnoreFilter& filter, const Deliver& deliver);

// The monitor thread's loop: applies messages in arrival order and runs a delivery pass after every batch
// of messages and at least every 250 ms. Returns when the channel is closed.
void run_monitor_loop(MessageChannel::Receiver& receiver, IgnoreFilter& filter, const Deliver& deliver);

} // namespace fs_monitor::ignore_filter
