// The file-system monitor on a working tree of 5,000 folders: how long watching it takes, and how much CPU
// the event reader uses while nothing changes.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bt.h"
#include "fs_monitor/monitor.h"

namespace {

constexpr int TOP_FOLDERS = 50;
constexpr int SUBFOLDERS = 99; // 50 + 50 * 99 = 5,000 folders below the root

void ignore_batch(void*, const char*, uint32_t, const char* const*, uint64_t) {}

// A repository whose working tree holds 5,000 folders with one file each.
const std::string& working_tree() {
    static const std::string root = [] {
        std::string path = (std::filesystem::temp_directory_path() / "tarn-bench-XXXXXX").string();
        if (!mkdtemp(path.data()))
            std::abort();
        path = std::filesystem::canonical(path).string();
        if (std::system(("git init --quiet " + path).c_str()) != 0)
            std::abort();
        for (int top = 0; top < TOP_FOLDERS; ++top) {
            for (int sub = 0; sub < SUBFOLDERS; ++sub) {
                const auto folder = std::filesystem::path(path) / ("dir" + std::to_string(top)) /
                                    ("sub" + std::to_string(sub));
                std::filesystem::create_directories(folder);
                std::FILE* file = std::fopen((folder / "file.txt").c_str(), "w");
                if (!file)
                    std::abort();
                std::fputs("content\n", file);
                std::fclose(file);
            }
        }
        return path;
    }();
    return root;
}

void BM_FsMonitorWatch5000Folders(benchmark::State& state) {
    const std::string& root = working_tree();
    const std::string git_dir = root + "/.git";
    const BtRepoPath repository{root.c_str(), git_dir.c_str(), nullptr};
    for (auto _ : state) {
        BtFsMonitor monitor{};
        if (bt_fs_monitor_new(nullptr, ignore_batch, &monitor) != BT_RESULT_SUCCESS) {
            state.SkipWithError("bt_fs_monitor_new failed");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const BtResult watched = bt_fs_monitor_watch(&monitor, "bench", &repository);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        if (watched != BT_RESULT_SUCCESS)
            state.SkipWithError("bt_fs_monitor_watch failed");
        bt_fs_monitor_free(&monitor);
    }
    state.counters["folders"] = TOP_FOLDERS + TOP_FOLDERS * SUBFOLDERS;
}
BENCHMARK(BM_FsMonitorWatch5000Folders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Reader CPU time over two idle seconds with the tree watched.
void BM_FsMonitorIdleReaderCpu(benchmark::State& state) {
    const std::string& root = working_tree();
    auto monitor = fs_monitor::Monitor::create(nullptr, ignore_batch);
    if (!monitor || !(*monitor)->watch("bench", root, root + "/.git", std::nullopt)) {
        state.SkipWithError("cannot watch the tree");
        return;
    }
    auto& watcher = (*monitor)->watcher();
    // Let the reader drain whatever the setup left behind.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::chrono::nanoseconds used{0};
    const auto idle = std::chrono::seconds(2);
    for (auto _ : state) {
        const auto before = watcher.reader_cpu_time();
        std::this_thread::sleep_for(idle);
        used += watcher.reader_cpu_time() - before;
    }
    state.counters["watched_folders"] = static_cast<double>(watcher.watched_paths().size());
    state.counters["idle_reader_cpu_us"] =
        std::chrono::duration<double, std::micro>(used).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FsMonitorIdleReaderCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
