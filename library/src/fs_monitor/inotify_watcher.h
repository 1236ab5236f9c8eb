#pragma once

// The monitor's event stream on Linux: inotify with one watch per folder below a set of root folders, read
// by a thread of its own that turns kernel events into FilterMessages. New folders are watched and then
// listed (their files can appear before the watch does); a folder moved inside the watched trees keeps its
// watches under the new path (the two halves of a move are paired by cookie), one moved out loses them, one
// moved in is watched and listed. A lost event queue (IN_Q_OVERFLOW) and a full watch table (ENOSPC)
// become rescans. The objects folders of git directories are not watched: nothing there concerns status.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "fs_monitor/ignore_filter.h"
#include "unique_fd.h"

namespace fs_monitor {

class InotifyWatcher {
public:
    using Emit = std::function<void(ignore_filter::FilterMessage)>;

    struct Options {
        // Treats the watch table as full beyond this many watches (the kernel's limit applies anyway).
        size_t watch_limit = std::numeric_limits<size_t>::max();
    };

    static Result<std::unique_ptr<InotifyWatcher>> create(Emit emit, Options options);
    static Result<std::unique_ptr<InotifyWatcher>> create(Emit emit) {
        return create(std::move(emit), Options{});
    }
    ~InotifyWatcher();
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    // Watches every folder at or below root. A root that does not exist (or is no folder) is kept without
    // a watch; any other failure to watch the root itself is an error. Folders that could not be watched
    // because the watch table is full are returned, so that the caller can ask for a rescan of them.
    Result<std::vector<std::string>> add_root(const std::string& root);

    // Takes out the watches at or below root that no other root covers.
    void remove_root(const std::string& root);

    // The watched folders, sorted.
    std::vector<std::string> watched_paths();

    // CPU time the reader thread has used so far.
    std::chrono::nanoseconds reader_cpu_time();

    // Runs work on the reader thread and waits for it; the reader reads no events meanwhile.
    void run_on_reader(std::function<void()> work);

private:
    struct RawEvent {
        int wd;
        uint32_t mask;
        uint32_t cookie;
        std::string name;
    };

    InotifyWatcher(UniqueFd inotify_fd, UniqueFd wake_fd, Emit emit, Options options);

    void run();
    void run_commands();
    bool read_events(std::vector<RawEvent>& events, int timeout_ms);
    void process(std::vector<RawEvent>& events);
    bool has_move_pair(std::vector<RawEvent>& events, size_t from, uint32_t cookie);

    // A watch on one folder: its descriptor, or minus the errno of the failure.
    int add_watch(const std::string& path);
    void bind(const std::string& path, int wd);
    void remove_watch(const std::string& path, int wd);
    void forget_watch(int wd);
    std::vector<std::pair<std::string, int>> subtree(const std::string& path) const;
    bool covered(const std::string& path) const;

    // Watches start and everything below it; with emit_entries, every entry found is reported as changed.
    // Answers the first folder that met a full watch table (the walk goes on past it).
    std::optional<std::string> walk(const std::string& start, bool emit_entries,
                                    std::unordered_set<int>* seen = nullptr);
    void watch_new_folder(const std::string& path);
    void drop_subtree(const std::string& path);
    void move_subtree(const std::string& from, const std::string& to);
    void resync();

    const UniqueFd inotify_fd_;
    const UniqueFd wake_fd_;
    const Emit emit_;
    const Options options_;

    // Reader-thread state.
    std::set<std::string> roots_;
    std::map<std::string, int> path_to_wd_;
    std::unordered_map<int, std::string> wd_to_path_;
    std::unordered_set<int> removed_wds_; // taken out by us, IN_IGNORED still to come
    std::vector<char> buffer_;

    std::mutex commands_mutex_;
    std::deque<std::packaged_task<void()>> commands_;
    bool stopping_ = false;
    std::thread reader_;
};

} // namespace fs_monitor
