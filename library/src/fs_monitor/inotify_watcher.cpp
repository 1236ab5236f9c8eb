#include "fs_monitor/inotify_watcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "fs_monitor/paths.h"
#include "utils.h"

namespace fs_monitor {

namespace {

constexpr uint32_t WATCH_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
constexpr size_t BUFFER_SIZE = 64 * 1024;
// How long the second half of a folder move may lag behind the first before the folder counts as moved
// out of the watched trees.
constexpr int MOVE_PAIR_WAIT_MS = 5;

std::string_view base_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string parent_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos || slash == 0 ? std::string("/")
                                                         : std::string(path.substr(0, slash));
}

bool exists(const std::string& path) {
    struct stat metadata {};
    return ::lstat(path.c_str(), &metadata) == 0;
}

bool looks_like_git_dir(const std::string& dir) {
    return base_name(dir) == ".git" || (exists(dir + "/HEAD") && exists(dir + "/refs"));
}

// The objects folder of a git directory, or of its LFS store: only object files change there.
bool is_objects_folder(const std::string& parent, std::string_view name) {
    if (name != "objects")
        return false;
    if (looks_like_git_dir(parent))
        return true;
    return base_name(parent) == "lfs" && looks_like_git_dir(parent_of(parent));
}

} // namespace

Result<std::unique_ptr<InotifyWatcher>> InotifyWatcher::create(Emit emit, Options options) {
    UniqueFd inotify_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_fd)
        return std::unexpected(Error::from_errno(errno).context("create inotify instance"));
    UniqueFd wake_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake_fd)
        return std::unexpected(Error::from_errno(errno).context("create inotify wake-up descriptor"));
    std::unique_ptr<InotifyWatcher> watcher(
        new InotifyWatcher(std::move(inotify_fd), std::move(wake_fd), std::move(emit), options));
    try {
        watcher->reader_ = std::thread([raw = watcher.get()] { raw->run(); });
    } catch (const std::system_error& failure) {
        return std::unexpected(Error(failure.what()).context("start inotify reader thread"));
    }
    return watcher;
}

InotifyWatcher::InotifyWatcher(UniqueFd inotify_fd, UniqueFd wake_fd, Emit emit, Options options)
    : inotify_fd_(std::move(inotify_fd))
    , wake_fd_(std::move(wake_fd))
    , emit_(std::move(emit))
    , options_(options)
    , buffer_(BUFFER_SIZE) {}

InotifyWatcher::~InotifyWatcher() {
    if (reader_.joinable()) {
        {
            std::lock_guard lock(commands_mutex_);
            stopping_ = true;
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd_.get(), &one, sizeof one);
        reader_.join();
    }
}

void InotifyWatcher::run_on_reader(std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(commands_mutex_);
        commands_.push_back(std::move(task));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_.get(), &one, sizeof one);
    done.get();
}

Result<std::vector<std::string>> InotifyWatcher::add_root(const std::string& root) {
    Result<std::vector<std::string>> outcome;
    run_on_reader([&] {
        const int wd = add_watch(root);
        if (wd < 0 && wd != -ENOENT && wd != -ENOTDIR) {
            outcome = std::unexpected(Error::from_errno(-wd).context(fmt::format("watch '{}'", root)));
            return;
        }
        roots_.insert(root);
        std::vector<std::string> lost;
        if (wd >= 0)
            if (auto full = walk(root, false))
                lost.push_back(std::move(*full));
        outcome = std::move(lost);
    });
    return outcome;
}

void InotifyWatcher::remove_root(const std::string& root) {
    run_on_reader([&] {
        roots_.erase(root);
        for (const auto& [path, wd] : subtree(root))
            if (!covered(path))
                remove_watch(path, wd);
    });
}

std::vector<std::string> InotifyWatcher::watched_paths() {
    std::vector<std::string> paths;
    run_on_reader([&] {
        for (const auto& entry : path_to_wd_)
            paths.push_back(entry.first);
    });
    return paths;
}

std::chrono::nanoseconds InotifyWatcher::reader_cpu_time() {
    clockid_t clock{};
    timespec used{};
    if (::pthread_getcpuclockid(reader_.native_handle(), &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return std::chrono::nanoseconds{0};
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

void InotifyWatcher::run() {
    std::vector<RawEvent> events;
    for (;;) {
        pollfd descriptors[2] = {{inotify_fd_.get(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (descriptors[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wake_fd_.get(), &count, sizeof count);
            run_commands();
            std::lock_guard lock(commands_mutex_);
            if (stopping_)
                return;
        }
        if (descriptors[0].revents & POLLIN) {
            events.clear();
            if (read_events(events, 0))
                process(events);
        }
    }
}

void InotifyWatcher::run_commands() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::lock_guard lock(commands_mutex_);
            if (commands_.empty())
                return;
            task = std::move(commands_.front());
            commands_.pop_front();
        }
        task();
    }
}

bool InotifyWatcher::read_events(std::vector<RawEvent>& events, int timeout_ms) {
    if (timeout_ms > 0) {
        pollfd descriptor{inotify_fd_.get(), POLLIN, 0};
        if (::poll(&descriptor, 1, timeout_ms) <= 0)
            return false;
    }
    const ssize_t length = ::read(inotify_fd_.get(), buffer_.data(), buffer_.size());
    if (length <= 0)
        return false;
    const char* cursor = buffer_.data();
    const char* const end = cursor + length;
    while (end - cursor >= static_cast<ptrdiff_t>(sizeof(inotify_event))) {
        inotify_event header;
        std::memcpy(&header, cursor, sizeof header);
        const char* name = cursor + sizeof header;
        if (end - name < static_cast<ptrdiff_t>(header.len))
            break;
        events.push_back(
            RawEvent{header.wd, header.mask, header.cookie, std::string(name, ::strnlen(name, header.len))});
        cursor = name + header.len;
    }
    return true;
}

bool InotifyWatcher::has_move_pair(std::vector<RawEvent>& events, size_t from, uint32_t cookie) {
    const auto search = [&](size_t start) {
        for (size_t i = start; i < events.size(); ++i)
            if ((events[i].mask & IN_MOVED_TO) && events[i].cookie == cookie)
                return true;
        return false;
    };
    if (search(from + 1))
        return true;
    // The second half may not have been read yet.
    const size_t before = events.size();
    return read_events(events, MOVE_PAIR_WAIT_MS) && search(before);
}

void InotifyWatcher::process(std::vector<RawEvent>& events) {
    std::unordered_map<uint32_t, std::string> moving; // cookie -> source folder, for pairs still to come
    for (size_t i = 0; i < events.size(); ++i) {
        const RawEvent event = events[i];
        if (event.mask & IN_Q_OVERFLOW) {
            emit_(ignore_filter::message::Rescan{});
            resync();
            continue;
        }
        if (event.mask & IN_IGNORED) {
            forget_watch(event.wd);
            continue;
        }
        const auto folder = wd_to_path_.find(event.wd);
        if (folder == wd_to_path_.end())
            continue;
        if (event.name.empty()) {
            // Changes of a watched folder itself are seen from its parent, except for the roots.
            const std::string path = folder->second;
            if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) && roots_.contains(path)) {
                emit_(ignore_filter::message::Event{path});
                if (event.mask & IN_MOVE_SELF)
                    drop_subtree(path);
            }
            continue;
        }
        const std::string path = utils::join_path(folder->second, event.name);
        emit_(ignore_filter::message::Event{path});
        if (!(event.mask & IN_ISDIR))
            continue;
        if (event.mask & IN_CREATE) {
            watch_new_folder(path);
        } else if (event.mask & IN_MOVED_FROM) {
            if (has_move_pair(events, i, event.cookie))
                moving[event.cookie] = path;
            else
                drop_subtree(path);
        } else if (event.mask & IN_MOVED_TO) {
            auto source = moving.find(event.cookie);
            if (source != moving.end()) {
                move_subtree(source->second, path);
                moving.erase(source);
            } else {
                watch_new_folder(path);
            }
        }
    }
}

int InotifyWatcher::add_watch(const std::string& path) {
    if (path_to_wd_.size() >= options_.watch_limit && !path_to_wd_.contains(path))
        return -ENOSPC;
    const int wd = ::inotify_add_watch(inotify_fd_.get(), path.c_str(), WATCH_MASK);
    if (wd < 0)
        return -errno;
    bind(path, wd);
    return wd;
}

void InotifyWatcher::bind(const std::string& path, int wd) {
    // The kernel answers an existing watch for a folder it already watches, perhaps known under an old path.
    if (auto known = wd_to_path_.find(wd); known != wd_to_path_.end() && known->second != path) {
        auto stale = path_to_wd_.find(known->second);
        if (stale != path_to_wd_.end() && stale->second == wd)
            path_to_wd_.erase(stale);
    }
    if (auto previous = path_to_wd_.find(path); previous != path_to_wd_.end() && previous->second != wd) {
        // Another folder lived at this path before; its watch is stale.
        const int old_wd = previous->second;
        path_to_wd_.erase(previous);
        wd_to_path_.erase(old_wd);
        if (::inotify_rm_watch(inotify_fd_.get(), old_wd) == 0)
            removed_wds_.insert(old_wd);
    }
    path_to_wd_[path] = wd;
    wd_to_path_[wd] = path;
    removed_wds_.erase(wd);
}

void InotifyWatcher::remove_watch(const std::string& path, int wd) {
    path_to_wd_.erase(path);
    wd_to_path_.erase(wd);
    if (::inotify_rm_watch(inotify_fd_.get(), wd) == 0)
        removed_wds_.insert(wd);
}

void InotifyWatcher::forget_watch(int wd) {
    if (removed_wds_.erase(wd))
        return;
    auto known = wd_to_path_.find(wd);
    if (known == wd_to_path_.end())
        return;
    auto entry = path_to_wd_.find(known->second);
    if (entry != path_to_wd_.end() && entry->second == wd)
        path_to_wd_.erase(entry);
    wd_to_path_.erase(known);
}

std::vector<std::pair<std::string, int>> InotifyWatcher::subtree(const std::string& path) const {
    std::vector<std::pair<std::string, int>> found;
    if (auto exact = path_to_wd_.find(path); exact != path_to_wd_.end())
        found.emplace_back(*exact);
    // Below path + "/" and before path + "0" ('/' + 1): exactly the paths inside the folder.
    std::string low = path;
    if (low.empty() || low.back() != '/')
        low += '/';
    std::string high = low;
    high.back() = '0';
    for (auto entry = path_to_wd_.lower_bound(low); entry != path_to_wd_.end() && entry->first < high;
         ++entry)
        found.emplace_back(*entry);
    return found;
}

bool InotifyWatcher::covered(const std::string& path) const {
    for (const std::string& root : roots_)
        if (paths::is_at_or_below(path, root))
            return true;
    return false;
}

std::optional<std::string> InotifyWatcher::walk(const std::string& start, bool emit_entries,
                                                std::unordered_set<int>* seen) {
    std::optional<std::string> first_full;
    std::vector<std::string> pending{start};
    while (!pending.empty()) {
        const std::string dir = std::move(pending.back());
        pending.pop_back();
        // Watch first, then list: whatever appears after the listing is seen by the watch.
        const int wd = add_watch(dir);
        if (wd == -ENOSPC && !first_full)
            first_full = dir;
        if (wd < 0)
            continue;
        if (seen)
            seen->insert(wd);
        UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dir_fd)
            continue;
        DIR* listing = ::fdopendir(dir_fd.get());
        if (!listing)
            continue;
        dir_fd.release(); // the directory stream owns it now
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string child = utils::join_path(dir, name);
            if (emit_entries)
                emit_(ignore_filter::message::Event{child});
            bool is_dir = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat metadata {};
                is_dir = ::fstatat(::dirfd(listing), entry->d_name, &metadata, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(metadata.st_mode);
            }
            if (is_dir && !is_objects_folder(dir, name))
                pending.push_back(child);
        }
        ::closedir(listing);
    }
    return first_full;
}

void InotifyWatcher::watch_new_folder(const std::string& path) {
    if (is_objects_folder(parent_of(path), base_name(path)))
        return;
    if (auto full = walk(path, true))
        emit_(ignore_filter::message::Rescan{std::move(*full)});
}

void InotifyWatcher::drop_subtree(const std::string& path) {
    for (const auto& [folder, wd] : subtree(path))
        remove_watch(folder, wd);
}

void InotifyWatcher::move_subtree(const std::string& from, const std::string& to) {
    // A folder moved onto another replaces only an empty one, which is gone now.
    for (const auto& [folder, wd] : subtree(to)) {
        path_to_wd_.erase(folder);
        if (auto known = wd_to_path_.find(wd); known != wd_to_path_.end() && known->second == folder)
            wd_to_path_.erase(known);
    }
    for (const auto& [folder, wd] : subtree(from)) {
        const std::string moved = to + folder.substr(from.size());
        path_to_wd_.erase(folder);
        path_to_wd_[moved] = wd;
        wd_to_path_[wd] = moved;
    }
}

void InotifyWatcher::resync() {
    std::unordered_set<int> seen;
    for (const std::string& root : roots_)
        if (auto full = walk(root, false, &seen))
            emit_(ignore_filter::message::Rescan{std::move(*full)});
    std::vector<std::pair<std::string, int>> gone;
    for (const auto& entry : path_to_wd_)
        if (!seen.contains(entry.second))
            gone.emplace_back(entry);
    for (const auto& [folder, wd] : gone)
        remove_watch(folder, wd);
}

} // namespace fs_monitor
