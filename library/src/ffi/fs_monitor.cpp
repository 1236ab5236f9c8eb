// The file-system monitor through the C interface.

#include <memory>

#include "ffi/ffi.h"
#include "fs_monitor/monitor.h"

namespace {

// The null test has to come before string_from_c, which reads the text at once. Both failures
// carry the caller's context, so the message names the argument at fault.
Result<std::string> string_argument(const char* text, std::string_view context) {
    if (!text)
        return std::unexpected(Error("null pointer").context(std::string(context)));
    return ffi::string_from_c(text, context);
}

// A monitor that was never made or is freed already is refused rather than touched.
Result<fs_monitor::Monitor*> monitor_of(const BtFsMonitor* monitor) {
    if (!monitor || !monitor->inner)
        return std::unexpected(Error("null pointer").context("fs monitor"));
    return static_cast<fs_monitor::Monitor*>(monitor->inner);
}

// pause, resume and unwatch: one id, one operation.
template <typename Operation>
BtResult with_id(const BtFsMonitor* monitor, const char* id, std::string_view context, Operation operation) {
    // The id is read before the monitor is looked up, so when both are bad the error speaks of the
    // id. The operation gets a copy of the id as a string.
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string text, string_argument(id, context));
        BT_ASSIGN_OR_RETURN(fs_monitor::Monitor* const state, monitor_of(monitor));
        return operation(*state, text);
    });
}

} // namespace

extern "C" {

// Creates a monitor that the record then owns until bt_fs_monitor_free. The callback is required,
// while context is passed on as it is and may be null. On failure the record is not written.
BtResult bt_fs_monitor_new(void* context, BtFsMonitorCallback callback, BtFsMonitor* out) {
    return ffi::run_entry([&]() -> Result<void> {
        if (!callback)
            return std::unexpected(Error("null pointer").context("fs monitor new callback"));
        BT_ASSIGN_OR_RETURN(auto monitor,
                            add_context(fs_monitor::Monitor::create(context, callback), "create fs monitor"));
        // From here on only the record's plain pointer refers to the monitor, so nothing but the
        // free function deletes it.
        out->inner = monitor.release();
        return {};
    });
}

// The id and the paths are checked and copied before the monitor is touched, so a bad argument
// leaves its state as it was.
BtResult bt_fs_monitor_watch(const BtFsMonitor* monitor, const char* id, const BtRepoPath* repository) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string id_text, string_argument(id, "fs monitor watch id"));
        BT_ASSIGN_OR_RETURN(const std::string work_dir,
                            string_argument(repository->work_dir, "fs monitor watch work_dir"));
        BT_ASSIGN_OR_RETURN(const std::string git_dir,
                            string_argument(repository->git_dir, "fs monitor watch git_dir"));
        std::optional<std::string> worktree_git_dir;
        // Null is a valid value here, so the field skips string_argument, which would refuse it,
        // and stays nullopt.
        if (repository->worktree_git_dir) {
            BT_ASSIGN_OR_RETURN(worktree_git_dir, ffi::string_from_c(repository->worktree_git_dir,
                                                                     "fs monitor watch worktree_git_dir"));
        }
        BT_ASSIGN_OR_RETURN(fs_monitor::Monitor* const state, monitor_of(monitor));
        return state->watch(id_text, work_dir, git_dir, worktree_git_dir);
    });
}

BtResult bt_fs_monitor_unwatch(const BtFsMonitor* monitor, const char* id) {
    return with_id(monitor, id, "fs monitor unwatch id",
                   [](fs_monitor::Monitor& state, const std::string& text) { return state.unwatch(text); });
}

BtResult bt_fs_monitor_pause(const BtFsMonitor* monitor, const char* id) {
    return with_id(monitor, id, "fs monitor pause id",
                   [](fs_monitor::Monitor& state, const std::string& text) { return state.pause(text); });
}

BtResult bt_fs_monitor_resume(const BtFsMonitor* monitor, const char* id) {
    return with_id(monitor, id, "fs monitor resume id",
                   [](fs_monitor::Monitor& state, const std::string& text) { return state.resume(text); });
}

// An empty list may come with a null pointer and is passed on as an empty list. One bad path fails
// the whole call: if the second of three is null, the first copy is dropped and the monitor gets
// none of them.
BtResult bt_fs_monitor_set_submodules(const BtFsMonitor* monitor, const char* id, const char* const* paths,
                                      uint64_t paths_len) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string id_text, string_argument(id, "fs monitor set_submodules id"));
        if (paths_len > 0 && !paths)
            return std::unexpected(Error("null pointer").context("fs monitor set_submodules path"));
        std::vector<std::string> copies;
        copies.reserve(paths_len);
        for (uint64_t i = 0; i < paths_len; ++i) {
            BT_ASSIGN_OR_RETURN(std::string path,
                                string_argument(paths[i], "fs monitor set_submodules path"));
            copies.push_back(std::move(path));
        }
        BT_ASSIGN_OR_RETURN(fs_monitor::Monitor* const state, monitor_of(monitor));
        return state->set_submodules(id_text, std::move(copies));
    });
}

// The cast gives delete the real type, without which the destructor would not run.
void bt_fs_monitor_free(BtFsMonitor* monitor) {
    delete static_cast<fs_monitor::Monitor*>(monitor->inner);
    // Clearing the pointer lets monitor_of refuse this record later and makes a second free do
    // nothing. A copy of the record made by the caller is not cleared and must not be used any
    // more.
    monitor->inner = nullptr;
}

} // extern "C"
