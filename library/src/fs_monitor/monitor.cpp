/*
 * Registers the folders of each watched id, keeps a small set of root folders under the event
 * stream, and runs the thread that hands results to the application. Callers enter through
 * locked(), which resolves and counts paths, adjusts the roots and sends messages down a channel.
 * The watcher sends its events into the same channel through a sender of its own, and the monitor
 * thread takes both from the receiving end. Folders that the watcher could not cover come back as
 * lists and go out as Rescan messages.
 */
#include "fs_monitor/monitor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>

#include "fs_monitor/paths.h"

namespace fs_monitor {

namespace {

namespace message = ignore_filter::message;

// Symbolic links resolved; a path that cannot be resolved (it does not exist, say) is kept as given.
Result<std::string> canonical_path(const std::string& path, std::string_view context) {
    char resolved[PATH_MAX];
    // The given string is what gets resolved, so a relative path that exists is accepted and
    // turned absolute; the check below concerns only paths that realpath refuses.
    if (::realpath(path.c_str(), resolved))
        return std::string(resolved);
    // Relative paths would never match the absolute paths of events, and an empty one would contain them all.
    if (!path.starts_with('/'))
        return std::unexpected(
            Error::format("path is not absolute: '{}'", path).context(std::string(context)));
    return paths::normalize_absolute(path);
}

} // namespace

Result<std::unique_ptr<Monitor>> Monitor::create(void* context, BtFsMonitorCallback callback,
                                                 InotifyWatcher::Options options) {
    // Both ends exist before the watcher does, so events that arrive before the monitor thread
    // starts have a channel to go into.
    auto [sender, receiver] = ignore_filter::MessageChannel::make();
    std::unique_ptr<Monitor> monitor(new Monitor());
    BT_ASSIGN_OR_RETURN(monitor->watcher_, InotifyWatcher::create(
                                               [events = sender](ignore_filter::FilterMessage event) {
                                                   // The watcher's copy of the sender bypasses mutex_,
                                                   // so the reader thread does not wait for a caller
                                                   // that holds the lock.
                                                   events.send(std::move(event));
                                               },
                                               options));
    monitor->sender_ = std::move(sender);
    monitor->gate_ = std::make_shared<CallbackGate>();
    try {
        // The thread owns the receiver and shares the gate, and captures nothing of the Monitor
        // itself; that is what lets it outlive the object when it is detached.
        monitor->thread_ =
            std::thread([receiver = std::move(receiver), gate = monitor->gate_, context, callback]() mutable {
                ignore_filter::IgnoreFilter filter;
                ignore_filter::run_monitor_loop(
                    receiver, filter,
                    [&](const char* id, uint32_t kinds, const char* const* paths, uint64_t paths_len) {
                        // Held for the whole callback, so a destructor on another thread cannot
                        // close the gate halfway through a call.
                        std::lock_guard lock(gate->mutex);
                        if (!gate->closed)
                            callback(context, id, kinds, paths, paths_len);
                    });
            });
    } catch (const std::system_error&) {
        std::abort();
    }
    return monitor;
}

Monitor::~Monitor() {
    {
        std::lock_guard lock(mutex_);
        // Two senders hold the channel open, the one inside the watcher's emit function and
        // sender_; both have to go before the monitor thread is joined.
        watcher_.reset();
        sender_.reset();
    }
    // When the watcher could not be created, no thread was started and gate_ is still null, so
    // nothing below may run.
    if (!thread_.joinable())
        return;
    if (std::this_thread::get_id() == thread_.get_id()) {
        // Called from the callback, which holds the gate on this very thread.
        gate_->closed = true;
        // A thread cannot join itself. Its own shared pointer keeps the gate alive after this
        // object is gone.
        thread_.detach();
        return;
    }
    {
        std::lock_guard lock(gate_->mutex);
        gate_->closed = true;
    }
    // The gate lock must be released by now: the monitor thread may still need it to find the gate
    // closed before it can end.
    thread_.join();
}

// Runs body under the lock. An error that body returns is passed on and later calls still work; an
// exception may have left the registry half changed, so it poisons the monitor and later calls
// through here fail.
template <typename Body> Result<void> Monitor::locked(Body&& body) {
    std::lock_guard lock(mutex_);
    if (poisoned_)
        return std::unexpected(Error("fs monitor lock poisoned"));
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& failure) {
        poisoned_ = true;
        return std::unexpected(Error(failure.what()));
    } catch (...) {
        poisoned_ = true;
        return std::unexpected(Error("fs monitor lock holder failed"));
    }
}

void Monitor::send(ignore_filter::FilterMessage message) {
    if (sender_)
        sender_->send(std::move(message));
}

Result<void> Monitor::watch(const std::string& id, const std::string& work_dir, const std::string& git_dir,
                            const std::optional<std::string>& worktree_git_dir) {
    return locked([&]() -> Result<void> {
        // All the paths are resolved before the first is registered, so one that is refused here
        // leaves the registry untouched.
        BT_ASSIGN_OR_RETURN(const std::string git, canonical_path(git_dir, "fs monitor watch git_dir"));
        std::optional<std::string> worktree_git;
        if (worktree_git_dir) {
            BT_ASSIGN_OR_RETURN(worktree_git,
                                canonical_path(*worktree_git_dir, "fs monitor watch worktree_git_dir"));
        }
        BT_ASSIGN_OR_RETURN(const std::string work, canonical_path(work_dir, "fs monitor watch work_dir"));
        // A linked worktree has an index of its own: with git "/r/.git" and worktree_git
        // "/r/.git/worktrees/w" this gives "/r/.git/worktrees/w/index", without the latter
        // "/r/.git/index".
        const std::string index_path = worktree_git.value_or(git) + "/index";

        BT_ASSIGN_OR_RETURN(std::vector<std::string> lost, register_path(id, work));
        send(message::Watch{id, work, git, index_path, worktree_git});

        Result<void> outcome;
        std::vector<std::string> git_dirs{git};
        if (worktree_git)
            git_dirs.push_back(*worktree_git);
        for (const std::string& dir : git_dirs) {
            auto registered = register_path(id, dir);
            if (!registered) {
                outcome = std::unexpected(std::move(registered).error());
                break;
            }
            send(message::AddGitDir{id, dir});
            lost.insert(lost.end(), registered->begin(), registered->end());
        }
        // Sent after Watch and AddGitDir, and also when a git folder failed, so folders already
        // known to be lost are still rescanned.
        for (std::string& folder : lost)
            send(message::Rescan{std::move(folder)});
        return outcome;
    });
}

Result<void> Monitor::unwatch(const std::string& id) {
    return locked([&]() -> Result<void> {
        Result<void> outcome;
        std::vector<std::string> lost;
        // Extracting takes the whole list out at once; an unknown id releases nothing but still
        // sends Unwatch. The first error is kept while the remaining paths are released.
        if (auto registered = id_paths_.extract(id)) {
            for (const std::string& path : registered.mapped()) {
                auto released = release(path);
                if (released)
                    lost.insert(lost.end(), released->begin(), released->end());
                else if (outcome)
                    outcome = std::unexpected(std::move(released).error());
            }
        }
        send(message::Unwatch{id});
        for (std::string& folder : lost)
            send(message::Rescan{std::move(folder)});
        return outcome;
    });
}

Result<void> Monitor::pause(const std::string& id) {
    return locked([&]() -> Result<void> {
        send(message::Pause{id});
        return {};
    });
}

Result<void> Monitor::resume(const std::string& id) {
    return locked([&]() -> Result<void> {
        send(message::Resume{id});
        return {};
    });
}

Result<void> Monitor::set_submodules(const std::string& id, std::vector<std::string> paths) {
    return locked([&]() -> Result<void> {
        send(message::SetSubmodules{id, std::move(paths)});
        return {};
    });
}

std::vector<std::string> Monitor::roots() {
    std::lock_guard lock(mutex_);
    return {roots_.begin(), roots_.end()};
}

// The path is recorded before it is covered, so that unwatch can take it back even when cover
// fails. Registering the same path twice counts 2 and needs two releases.
Result<std::vector<std::string>> Monitor::register_path(const std::string& id, const std::string& path) {
    ++path_counts_[path];
    id_paths_[id].push_back(path);
    return cover(path);
}

Result<std::vector<std::string>> Monitor::cover(const std::string& path) {
    for (const std::string& root : roots_)
        if (paths::is_at_or_below(path, root))
            return std::vector<std::string>{};
    if (!watcher_)
        return std::vector<std::string>{};
    // A failure returns here, so roots_ holds only folders that the watcher accepted.
    BT_ASSIGN_OR_RETURN(std::vector<std::string> lost, watcher_->add_root(path));
    roots_.insert(path);
    std::vector<std::string> inner;
    for (const std::string& root : roots_)
        if (root != path && paths::is_at_or_below(root, path))
            inner.push_back(root);
    // Done after the wider root is in place, so watches it shares with the inner ones survive.
    // With roots "/a/b" and "/a/c", covering "/a" leaves just "/a".
    for (const std::string& root : inner) {
        roots_.erase(root);
        watcher_->remove_root(root);
    }
    return lost;
}

Result<std::vector<std::string>> Monitor::release(const std::string& path) {
    std::vector<std::string> lost;
    auto counted = path_counts_.find(path);
    if (counted == path_counts_.end() || --counted->second > 0)
        return lost;
    path_counts_.erase(counted);
    // A path that is no root lies under another one, and the roots stay as they are.
    if (!roots_.erase(path))
        return lost;
    std::vector<std::string> inner;
    for (const auto& [registered, count] : path_counts_)
        if (paths::is_at_or_below(registered, path))
            inner.push_back(registered);
    // Parents come first, so that children find themselves covered: after releasing "/a", "/a/b"
    // becomes a root and "/a/b/c" adds none.
    std::sort(inner.begin(), inner.end(), paths::component_less);
    Result<std::vector<std::string>> outcome = std::vector<std::string>{};
    for (const std::string& registered : inner) {
        auto covered = cover(registered);
        if (covered)
            lost.insert(lost.end(), covered->begin(), covered->end());
        else if (outcome)
            outcome = std::unexpected(std::move(covered).error());
    }
    // Comes last, because remove_root spares the watches that the new roots cover.
    if (watcher_)
        watcher_->remove_root(path);
    if (!outcome)
        return outcome;
    return lost;
}

} // namespace fs_monitor
