// Status and the dirty check on a checked-out working tree of 100,000 files in 5,000 folders, untouched and
// with 100 files modified, beside `git status --porcelain=v2 -uall` on the same tree (warm cache). Each
// benchmark reports git's best time and the ratio of ours to it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_support.h"
#include "bt.h"
#include "config/config.h"
#include "object_db/index/index.h"
#include "object_db/status.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kFilesPerFolder = 20;

int run_shell(const std::string& command) {
    return std::system(command.c_str());
}

// The make-repo repository with its main branch checked out; made once and kept under the build folder.
// The second copy has 100 of its files modified.
std::string checkout(bool modified) {
    const std::string base =
        fmt::format("{}/status-files-{}-per-folder-{}", TARN_BENCH_REPOS, kFiles, kFilesPerFolder);
    const std::string directory = base + (modified ? "-modified" : "");
    if (std::filesystem::exists(directory + "/.git/index"))
        return directory;
    std::filesystem::create_directories(TARN_BENCH_REPOS);
    if (!std::filesystem::exists(base + "/.git")) {
        fmt::print(stderr, "making {} (once)\n", base);
        std::filesystem::remove_all(base + ".partial");
        if (run_shell(fmt::format("'{}' '{}.partial' 1 {} 0 {} >/dev/null", TARN_MAKE_REPO, base, kFiles,
                                  kFilesPerFolder)) != 0)
            std::abort();
        std::filesystem::rename(base + ".partial", base);
    }
    if (!std::filesystem::exists(base + "/.git/index") &&
        run_shell(fmt::format("git -C '{}' reset -q --hard main", base)) != 0)
        std::abort();
    if (modified) {
        std::filesystem::remove_all(directory);
        if (run_shell(fmt::format("git clone -q --shared '{}' '{}'", base, directory)) != 0)
            std::abort();
        for (int i = 0; i < 100; ++i) {
            const int file = i * (kFiles / 100);
            std::ofstream out(
                fmt::format("{}/src/d{:03d}/file{:05d}.txt", directory, file / kFilesPerFolder, file),
                std::ios::app);
            out << "one more line\n";
        }
    }
    return directory;
}

// git's status, settling the index first so that neither side hashes racily clean files.
double git_status_seconds(const std::string& directory) {
    run_shell(fmt::format("sleep 1; git -C '{}' status -uall >/dev/null", directory));
    return tarn::bench::best_time_of(5, {"git", "status", "--porcelain=v2", "-uall"}, directory);
}

bool library_status(const std::string& directory) {
    BtRepoPath path{};
    if (bt_repository_open(directory.c_str(), &path) != BT_RESULT_SUCCESS)
        return false;
    const RepoPath paths{path.work_dir, path.git_dir,
                         path.worktree_git_dir ? std::optional<std::string>(path.worktree_git_dir)
                                               : std::nullopt};
    bt_repo_path_free(&path);
    auto db = object_db::open_object_db(paths);
    auto index = object_db::index::open_index(paths);
    auto sections = config::load_git_config(paths.git_dir, paths.worktree_git_dir);
    if (!db || !index || !sections)
        return false;
    const auto options = object_db::status::read_status_options(paths, *sections, *index);
    auto status = object_db::status::compute_status(
        object_db::diff_worktree::Repository{paths, *db}, *index, options, nullptr,
        object_db::status::UntrackedMode::untracked, utils::CancelFlag());
    benchmark::DoNotOptimize(status);
    return status.has_value();
}

bool library_dirty(const std::string& directory) {
    BtRepoPath path{};
    if (bt_repository_open(directory.c_str(), &path) != BT_RESULT_SUCCESS)
        return false;
    uint8_t dirty = 0;
    const BtResult code = bt_repository_is_dirty(&path, nullptr, &dirty);
    bt_repo_path_free(&path);
    return code == BT_RESULT_SUCCESS;
}

template <bool (*Run)(const std::string&)> void compare_with_git(benchmark::State& state, const char* name) {
    const std::string directory = checkout(state.range(0) != 0);
    const double git_seconds = git_status_seconds(directory);
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!Run(directory)) {
            state.SkipWithError("the library call failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    const double ours = total / static_cast<double>(runs);
    state.counters["git_ms"] = git_seconds * 1000;
    state.counters["ours_ms"] = ours * 1000;
    state.counters["ratio"] = ours / git_seconds;
    fmt::print(stderr, "{} ({}): ours {:.1f} ms, git status {:.1f} ms, ratio {:.2f}\n", name,
               state.range(0) ? "100 files modified" : "untouched", ours * 1000, git_seconds * 1000,
               ours / git_seconds);
}

void BM_StatusBesideGit(benchmark::State& state) {
    compare_with_git<library_status>(state, "status");
}
void BM_DirtyCheckBesideGitStatus(benchmark::State& state) {
    compare_with_git<library_dirty>(state, "dirty check");
}

BENCHMARK(BM_StatusBesideGit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirtyCheckBesideGitStatus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
