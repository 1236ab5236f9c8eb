#pragma once

// The state behind a BtFsMonitor: the registry of watched paths kept under one lock, the minimal set of
// root folders handed to the event stream, the sending end of the monitor thread's channel, and the
// thread itself. Entry points from any thread register paths and send messages under the lock; the
// monitor thread owns the repositories and calls the application back.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bt.h"
#include "error.h"
#include "fs_monitor/ignore_filter.h"
#include "fs_monitor/inotify_watcher.h"

namespace fs_monitor {

class Monitor {
public:
    static Result<std::unique_ptr<Monitor>> create(void* context, BtFsMonitorCallback callback,
                                                   InotifyWatcher::Options options);
    static Result<std::unique_ptr<Monitor>> create(void* context, BtFsMonitorCallback callback) {
        return create(context, callback, InotifyWatcher::Options{});
    }

    // Stops the event stream and closes the channel. Once this returns the callback is not called again:
    // from another thread it waits for a callback in progress and for the monitor thread to end; from
    // within the callback, the thread ends after that call without calling back again.
    ~Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // The paths must be absolute; each is made canonical where it can be.
    Result<void> watch(const std::string& id, const std::string& work_dir, const std::string& git_dir,
                       const std::optional<std::string>& worktree_git_dir);
    Result<void> unwatch(const std::string& id);
    Result<void> pause(const std::string& id);
    Result<void> resume(const std::string& id);
    Result<void> set_submodules(const std::string& id, std::vector<std::string> paths);

    // The root folders handed to the event stream, sorted.
    std::vector<std::string> roots();
    InotifyWatcher& watcher() { return *watcher_; }

private:
    // Lets the monitor thread's callback and free agree on the last call.
    struct CallbackGate {
        std::mutex mutex;
        bool closed = false;
    };

    Monitor() = default;

    template <typename Body> Result<void> locked(Body&& body);

    void send(ignore_filter::FilterMessage message);
    Result<std::vector<std::string>> register_path(const std::string& id, const std::string& path);
    Result<std::vector<std::string>> cover(const std::string& path);
    Result<std::vector<std::string>> release(const std::string& path);

    std::mutex mutex_;
    bool poisoned_ = false;
    std::optional<ignore_filter::MessageChannel::Sender> sender_;
    std::map<std::string, size_t> path_counts_;
    std::map<std::string, std::vector<std::string>> id_paths_;
    std::set<std::string> roots_;
    std::unique_ptr<InotifyWatcher> watcher_;
    std::shared_ptr<CallbackGate> gate_;
    std::thread thread_;
};

} // namespace fs_monitor
