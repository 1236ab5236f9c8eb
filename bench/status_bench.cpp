// Status and the dirty check on a checked-out working tree of 100,000 files in 5,000 folders, untouched and
// with 100 files modified, beside `git status --porcelain=v2 -uall` on the same tree (warm cache). Each
// benchmark reports git's best time and the ratio of ours to it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <tbb/parallel_for.h>

#include "bench_support.h"
#include "bt.h"
#include "config/config.h"
#include "object_db/diff_worktree/dirty.h"
#include "object_db/diff_worktree/worktree_status.h"
#include "object_db/index/index.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/repository_status.h"
#include "object_db/status.h"
#include "object_db/worktree_walk.h"
#include "unique_fd.h"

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
    const tarn::bench::BusyCores busy;
    return tarn::bench::best_time_of(5, {"git", "status", "--porcelain=v2", "-uall"}, directory);
}

// The paths of the repository at directory, as the library's entries open it; none when it cannot be
// opened.
std::optional<RepoPath> open_repository_paths(const std::string& directory) {
    BtRepoPath path{};
    if (bt_repository_open(directory.c_str(), &path) != BT_RESULT_SUCCESS)
        return std::nullopt;
    RepoPath paths{path.work_dir, path.git_dir,
                   path.worktree_git_dir ? std::optional<std::string>(path.worktree_git_dir) : std::nullopt};
    bt_repo_path_free(&path);
    return paths;
}

bool library_status(const std::string& directory) {
    const std::optional<RepoPath> opened = open_repository_paths(directory);
    if (!opened)
        return false;
    auto status = object_db::status::repository_status(
        *opened, nullptr, object_db::status::UntrackedMode::untracked, utils::CancelFlag());
    benchmark::DoNotOptimize(status);
    return status.has_value();
}

// The floor of any dirty check: an lstat of every tracked file, on the pool in tasks of the check's size,
// from an index already read. The number of files that could not be statted.
int stat_tracked_files(const std::string& work_dir, const object_db::index::Index& index) {
    const int work_dir_fd = ::open(work_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::atomic<int> failures{0};
    tbb::parallel_for(tbb::blocked_range<size_t>(0, index.entries.size(), 64), [&](const auto& range) {
        std::string path;
        for (size_t i = range.begin(); i != range.end(); ++i) {
            path.assign(object_db::index::entry_path(index, index.entries[i]));
            struct stat info {};
            if (::fstatat(work_dir_fd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                ++failures;
        }
    });
    if (work_dir_fd >= 0)
        ::close(work_dir_fd);
    return failures.load();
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
        const tarn::bench::BusyCores busy;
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
    tarn::bench::note_machine(state);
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

// Outside trees for status, named by TARN_BENCH_STATUS_TREES (folders separated by ':').
std::vector<std::string> status_trees() {
    std::vector<std::string> trees;
    const char* given = std::getenv("TARN_BENCH_STATUS_TREES");
    std::string_view rest = given ? given : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        if (colon != 0)
            trees.emplace_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return trees;
}

// The clone of tree, checked out, in the given state.
std::string tree_in_state(const std::string& tree, bool after_checkout) {
    const std::string copy =
        fmt::format("{}/status-tree-{}", TARN_BENCH_REPOS, std::filesystem::path(tree).filename().string());
    if (!std::filesystem::exists(copy + "/.git/index")) {
        std::filesystem::create_directories(TARN_BENCH_REPOS);
        std::filesystem::remove_all(copy);
        if (run_shell(fmt::format("git clone -q --shared '{}' '{}'", tree, copy)) != 0)
            std::abort();
    }
    // One modification time a while ago for every tracked file, recorded in an index written later; the
    // index then gets that same time for the state right after a checkout.
    const long stamp = static_cast<long>(std::time(nullptr)) - 100;
    if (run_shell(fmt::format("cd '{0}' && git ls-files -z | xargs -0 touch -h -d @{1} && "
                              "git update-index -q --really-refresh && {2}",
                              copy, stamp,
                              after_checkout ? fmt::format("touch -d @{} .git/index", stamp)
                                             : std::string("true"))) != 0)
        std::abort();
    return copy;
}

// The tree the phase benchmarks read: with tree 0 the built-in one untouched, else that tree of
// TARN_BENCH_STATUS_TREES (counted from 1), settled or right after a checkout.
std::string phases_tree(const benchmark::State& state) {
    if (state.range(0) == 0)
        return checkout(false);
    const std::vector<std::string> trees = status_trees();
    const auto tree = static_cast<size_t>(state.range(0) - 1);
    if (tree >= trees.size())
        return {};
    return tree_in_state(trees[tree], state.range(1) != 0);
}

// The time of each named phase summed over the runs, reported as milliseconds per run.
class PhaseTimes {
public:
    template <typename Work> auto operator()(const char* name, Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        auto result = work();
        totals_[name] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    }
    void report(benchmark::State& state) const {
        for (const auto& [name, seconds] : totals_)
            state.counters[name + "_ms"] = seconds * 1000 / static_cast<double>(state.iterations());
    }

private:
    std::map<std::string, double> totals_;
};

// Where the dirty check's time goes on the untouched tree: each phase timed on its own (ms per run), beside
// them the floor, one fstatat of every tracked file on the pool through a descriptor of its folder, and the
// whole check as the library's entry runs it (library_dirty), which overlaps the phases.
void BM_DirtyCheckPhases(benchmark::State& state) {
    const std::string directory = phases_tree(state);
    if (directory.empty()) {
        state.SkipWithError("TARN_BENCH_STATUS_TREES names no such tree");
        return;
    }
    PhaseTimes timed;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        BtRepoPath path{};
        if (timed("discover", [&] { return bt_repository_open(directory.c_str(), &path); }) !=
            BT_RESULT_SUCCESS) {
            state.SkipWithError("open failed");
            return;
        }
        const RepoPath paths{path.work_dir, path.git_dir, std::nullopt};
        bt_repo_path_free(&path);
        auto db = timed("object_db", [&] { return object_db::open_object_db(paths); });
        auto index = timed("index", [&] { return object_db::index::open_index(paths); });
        auto options = timed("config", [&] {
            auto sections = config::load_git_config(paths.git_dir, paths.worktree_git_dir);
            return object_db::status::read_status_options(paths, *sections, *index);
        });
        const object_db::diff_worktree::Repository repository{paths, *db};
        auto staged = timed("staged", [&] {
            return object_db::diff_worktree::has_staged_changes(
                repository, *index, *object_db::refs_db::resolve_head(paths), utils::CancelFlag());
        });
        auto dirty = timed("tracked_files", [&] {
            const auto setup = object_db::diff_worktree::make_compare_setup(repository, *index, options);
            std::atomic<bool> unsupported{false};
            object_db::diff_worktree::DirtySearchJob job;
            job.index = &*index;
            job.work_dir_prefix = object_db::diff_worktree::dir_with_slash(paths.work_dir);
            job.context = &setup->context;
            job.unsupported = &unsupported;
            return object_db::diff_worktree::find_dirty_entry(*index, job);
        });
        if (!staged || *staged || !dirty || *dirty) {
            state.SkipWithError("the untouched tree is not clean");
            return;
        }
        timed("floor_fstatat", [&] { return stat_tracked_files(paths.work_dir, *index); });
        timed("library_dirty", [&] { return library_dirty(directory); });
    }
    timed.report(state);
    tarn::bench::note_machine(state);
}
BENCHMARK(BM_DirtyCheckPhases)
    ->ArgNames({"tree", "after_checkout"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Where status's time goes on the untouched tree, each phase timed on its own (ms per run): the staged half
// (HEAD against the index), the walk of the working tree, its lookup table, every index entry against its
// walk record, and worktree_status whole (walk, comparison and the untracked classification), so that the
// classification is what the whole leaves beside the other three.
void BM_StatusPhases(benchmark::State& state) {
    const std::string directory = phases_tree(state);
    if (directory.empty()) {
        state.SkipWithError("TARN_BENCH_STATUS_TREES names no such tree");
        return;
    }
    PhaseTimes timed;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        const std::optional<RepoPath> opened = open_repository_paths(directory);
        if (!opened) {
            state.SkipWithError("open failed");
            return;
        }
        const RepoPath& paths = *opened;
        auto db = object_db::open_object_db(paths);
        auto index = timed("index", [&] { return object_db::index::open_index(paths); });
        auto options = timed("config", [&] {
            auto sections = config::load_git_config(paths.git_dir, paths.worktree_git_dir);
            return object_db::status::read_status_options(paths, *sections, *index);
        });
        const object_db::diff_worktree::Repository repository{paths, *db};
        auto staged = timed("staged", [&] {
            return object_db::diff_worktree::has_staged_changes(
                repository, *index, *object_db::refs_db::resolve_head(paths), utils::CancelFlag());
        });
        object_db::diff_worktree::WalkRecords walk;
        auto records = timed("walk", [&] {
            object_db::worktree_walk::WalkContext context;
            context.index.at_hand = &*index;
            context.work_dir = paths.work_dir;
            context.fold_case = options.ignore_stack.ignore_case;
            return object_db::worktree_walk::walk_dir(
                context, UniqueFd(::open(paths.work_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                paths.work_dir, "", std::nullopt, options.ignore_stack);
        });
        if (!staged || *staged || !records) {
            state.SkipWithError("the untouched tree did not read");
            return;
        }
        walk.records = std::move(records->records);
        walk.names = std::move(records->names);
        timed("walk_table", [&] {
            walk.table = object_db::diff_worktree::WalkTable(walk.records, std::move(records->path_hashes),
                                                             records->folded);
            return 0;
        });
        auto diff = timed("compare", [&] {
            return object_db::diff_worktree::diff_index_to_worktree(repository, *index, &walk, options,
                                                                    utils::CancelFlag(), nullptr, false);
        });
        auto whole = timed("worktree_status", [&] {
            return object_db::diff_worktree::worktree_status(repository, *index, options, nullptr,
                                                             object_db::status::UntrackedMode::untracked,
                                                             utils::CancelFlag());
        });
        if (!diff || !diff->changes.empty() || !whole || !whole->changes.empty() ||
            !whole->untracked.empty()) {
            state.SkipWithError("the untouched tree is not clean");
            return;
        }
        // The floor of the walk: every folder opened and listed, and each of its files looked at with
        // fstatat, folders spread over the pool, nothing kept.
        timed("floor_walk", [&] {
            std::vector<std::string> folders{""};
            for (const auto& entry : index->entries) {
                const std::string_view entry_path = object_db::index::entry_path(*index, entry);
                const size_t slash = entry_path.rfind('/');
                const std::string_view folder =
                    slash == std::string_view::npos ? "" : entry_path.substr(0, slash);
                if (folders.back() != folder)
                    folders.emplace_back(folder);
            }
            std::atomic<int> failures{0};
            tbb::parallel_for(tbb::blocked_range<size_t>(0, folders.size(), 1), [&](const auto& range) {
                std::vector<char> listing(0x40000);
                for (size_t i = range.begin(); i != range.end(); ++i) {
                    const UniqueFd folder(::open((paths.work_dir + "/" + folders[i]).c_str(),
                                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                    for (;;) {
                        const ssize_t filled = ::getdents64(folder.get(), listing.data(), listing.size());
                        if (filled <= 0)
                            break;
                        for (ssize_t at = 0; at < filled;) {
                            const auto* record =
                                reinterpret_cast<const struct dirent64*>(listing.data() + at);
                            at += record->d_reclen;
                            struct stat info {};
                            if (record->d_type == DT_REG &&
                                ::fstatat(folder.get(), record->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                                ++failures;
                        }
                    }
                }
            });
            return failures.load();
        });
        timed("walk_release", [&] {
            walk = object_db::diff_worktree::WalkRecords();
            return 0;
        });
        timed("library_status", [&] { return library_status(directory); });
        timed("library_dirty", [&] { return library_dirty(directory); });
    }
    timed.report(state);
    tarn::bench::note_machine(state);
}
BENCHMARK(BM_StatusPhases)
    ->ArgNames({"tree", "after_checkout"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A working tree of one chain of folders, levels deep, with one untracked file at the bottom; made once by
// bench/make-deep-folder and kept under the build folder.
std::string deep_folder(int levels) {
    const std::string directory = fmt::format("{}/deep-folder-{}", TARN_BENCH_REPOS, levels);
    if (std::filesystem::exists(directory + "/.git"))
        return directory;
    std::filesystem::create_directories(TARN_BENCH_REPOS);
    const std::string partial = directory + ".partial";
    // A tree this deep is beyond what a recursive removal by path reaches: a left-over one is for the user.
    if (std::filesystem::exists(partial)) {
        fmt::print(stderr, "{} is left from an interrupted run; remove it first\n", partial);
        std::abort();
    }
    fmt::print(stderr, "making {} (once)\n", directory);
    if (run_shell(fmt::format("'{}' '{}' {} >/dev/null", TARN_MAKE_DEEP_FOLDER, partial, levels)) != 0)
        std::abort();
    std::filesystem::rename(partial, directory);
    return directory;
}

// Status of the deep folder beside `git status --porcelain=v2 -uall` on the same folder: the time of each,
// and the memory each needs: for ours the rise of this process's resident peak during the call, for git
// the peak of its whole process.
void BM_DeepFolderStatusBesideGit(benchmark::State& state) {
    const std::string directory = deep_folder(static_cast<int>(state.range(0)));
    const tarn::bench::CommandRun git = [&] {
        const tarn::bench::BusyCores busy;
        return tarn::bench::measure_command({"git", "status", "--porcelain=v2", "-uall"}, directory);
    }();
    double total = 0;
    int64_t runs = 0;
    int64_t peak = 0;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        const int64_t before = tarn::bench::ResidentMemory::now().resident;
        tarn::bench::ResidentMemory::resetPeak();
        const auto start = std::chrono::steady_clock::now();
        if (!library_status(directory)) {
            state.SkipWithError("the library call failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        peak = std::max(peak, tarn::bench::ResidentMemory::now().peak - before);
    }
    const double ours = total / static_cast<double>(runs);
    constexpr double kMegabyte = 1024.0 * 1024.0;
    state.counters["git_ms"] = git.seconds * 1000;
    state.counters["ours_ms"] = ours * 1000;
    state.counters["ratio"] = ours / git.seconds;
    state.counters["git_mb"] = static_cast<double>(git.peak_bytes) / kMegabyte;
    state.counters["ours_mb"] = static_cast<double>(peak) / kMegabyte;
    tarn::bench::note_machine(state);
    fmt::print(stderr,
               "status, {} folders deep: ours {:.1f} ms and {:.1f} MB, git status {:.1f} ms and {:.1f} MB\n",
               state.range(0), ours * 1000, static_cast<double>(peak) / kMegabyte, git.seconds * 1000,
               static_cast<double>(git.peak_bytes) / kMegabyte);
}
BENCHMARK(BM_DeepFolderStatusBesideGit)
    ->Arg(50000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Status and the dirty check on outside trees (TARN_BENCH_STATUS_TREES, folders separated by ':', e.g. a
// clone of a large project or bench/make-project-tree's stand-in for one, and bench/make-repo's tree of
// 100,000 files in 5,000 folders), each on a shared clone of its own kept under the
// build folder, in two states: settled (every entry's stat data recorded before the index was written) and
// right after a checkout (every tracked file and the index share one modification time, so both sides
// compare each entry's content). git runs as `git --no-optional-locks status --porcelain=v2 -uall`, which
// leaves the index as it is, so the state holds for every run of either side. Each iteration times one run
// of git and one of ours, and the best of each is compared, so that both sides see the same machine.
void BM_TreeStatusBesideGit(benchmark::State& state) {
    const std::vector<std::string> trees = status_trees();
    const auto tree = static_cast<size_t>(state.range(0));
    if (tree >= trees.size()) {
        state.SkipWithError("TARN_BENCH_STATUS_TREES names no such tree");
        return;
    }
    const bool after_checkout = state.range(1) != 0;
    const bool dirty = state.range(2) != 0;
    const std::string directory = tree_in_state(trees[tree], after_checkout);
    const std::vector<std::string> git = {"git", "--no-optional-locks", "status", "--porcelain=v2", "-uall"};
    double git_best = 1e9;
    double ours_best = 1e9;
    double ours_total = 0;
    double git_cpu = 0;
    double ours_cpu = 0;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        const tarn::bench::CommandRun run = tarn::bench::measure_command(git, directory);
        git_best = std::min(git_best, run.seconds);
        git_cpu += run.cpu_seconds;
        const double cpu_before = tarn::bench::process_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        if (!(dirty ? library_dirty(directory) : library_status(directory))) {
            state.SkipWithError("the library call failed");
            return;
        }
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours_cpu += tarn::bench::process_cpu_seconds() - cpu_before;
        ours_best = std::min(ours_best, ours);
        ours_total += ours;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["git_ms"] = git_best * 1000;
    state.counters["ours_ms"] = ours_best * 1000;
    state.counters["ours_mean_ms"] = ours_total * 1000 / runs;
    state.counters["ratio"] = ours_best / git_best;
    // Processor time per run, all threads: less swayed by other work on the machine than the wall clock
    // (ours counts the pool's workers while they wait for more work too).
    state.counters["git_cpu_ms"] = git_cpu * 1000 / runs;
    state.counters["ours_cpu_ms"] = ours_cpu * 1000 / runs;
    tarn::bench::note_machine(state);
    fmt::print(stderr,
               "{} of {} ({}): ours {:.1f} ms (mean {:.1f}, processor {:.1f}), git status {:.1f} ms "
               "(processor {:.1f}), ratio {:.2f}\n",
               dirty ? "dirty check" : "status", std::filesystem::path(trees[tree]).filename().string(),
               after_checkout ? "right after a checkout" : "settled", ours_best * 1000,
               ours_total * 1000 / runs, ours_cpu * 1000 / runs, git_best * 1000, git_cpu * 1000 / runs,
               ours_best / git_best);
}
BENCHMARK(BM_TreeStatusBesideGit)
    ->ArgNames({"tree", "after_checkout", "dirty"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Repositories named by TARN_BENCH_STATUS_REPOS (folders separated by ':'), read as they are, with no clone
// and nothing written: e.g. a repository without a checkout, whose empty index against HEAD's whole tree
// makes every file a staged deletion, so that status reads every tree of HEAD. Each iteration times one run
// of `git --no-optional-locks status --porcelain=v2 -uall` and one of ours (status or the dirty check), and
// the best and the median of each are compared; ours_mb is the largest rise of this process's resident
// size during one of our runs, mapped files included.
void BM_RepositoryStatusBesideGit(benchmark::State& state) {
    const char* given = std::getenv("TARN_BENCH_STATUS_REPOS");
    std::vector<std::string> repositories;
    for (std::string_view rest = given ? given : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        if (colon != 0)
            repositories.emplace_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    const auto which = static_cast<size_t>(state.range(0));
    if (which >= repositories.size()) {
        state.SkipWithError("TARN_BENCH_STATUS_REPOS names no such repository");
        return;
    }
    const std::string& directory = repositories[which];
    const bool dirty = state.range(1) != 0;
    const std::vector<std::string> git = {"git", "--no-optional-locks", "status", "--porcelain=v2", "-uall"};
    std::vector<double> git_times;
    std::vector<double> our_times;
    int64_t peak = 0;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        git_times.push_back(tarn::bench::measure_command(git, directory).seconds);
        const int64_t before = tarn::bench::ResidentMemory::now().resident;
        tarn::bench::ResidentMemory::resetPeak();
        const auto start = std::chrono::steady_clock::now();
        if (!(dirty ? library_dirty(directory) : library_status(directory))) {
            state.SkipWithError("the library call failed");
            return;
        }
        our_times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peak = std::max(peak, tarn::bench::ResidentMemory::now().peak - before);
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double git_best = *std::min_element(git_times.begin(), git_times.end());
    const double ours_best = *std::min_element(our_times.begin(), our_times.end());
    state.counters["git_ms"] = git_best * 1000;
    state.counters["ours_ms"] = ours_best * 1000;
    state.counters["git_median_ms"] = median(git_times) * 1000;
    state.counters["ours_median_ms"] = median(our_times) * 1000;
    state.counters["ratio"] = ours_best / git_best;
    state.counters["ours_mb"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    tarn::bench::note_machine(state);
    fmt::print(stderr,
               "{} of {}: ours {:.1f} ms (median {:.1f}, {:.1f} MB), git status {:.1f} ms (median {:.1f}), "
               "ratio {:.2f}\n",
               dirty ? "dirty check" : "status", std::filesystem::path(directory).filename().string(),
               ours_best * 1000, median(our_times) * 1000, static_cast<double>(peak) / (1024.0 * 1024.0),
               git_best * 1000, median(git_times) * 1000, ours_best / git_best);
}
BENCHMARK(BM_RepositoryStatusBesideGit)
    ->ArgNames({"repository", "dirty"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Status and the dirty check on git's own repository (see tarn::bench::git_repository), beside git's status
// in the same rounds: `-uall` for status, and for the dirty check `-uno`, which like it leaves untracked
// files alone.
[[maybe_unused]] const bool registered_on_git_repository = [] {
    tarn::bench::register_on_git_repository(
        "BM_GitRepositoryStatusBesideGit", [](benchmark::State& state, const std::string& directory) {
            tarn::bench::rounds_beside_git(
                state, "status of git's repository",
                {"git", "--no-optional-locks", "status", "--porcelain=v2", "-uall"}, directory,
                [&] { return library_status(directory); });
        });
    tarn::bench::register_on_git_repository(
        "BM_GitRepositoryDirtyCheckBesideGit", [](benchmark::State& state, const std::string& directory) {
            tarn::bench::rounds_beside_git(state, "dirty check of git's repository",
                                           {"git", "--no-optional-locks", "status", "--porcelain=v2", "-uno"},
                                           directory, [&] { return library_dirty(directory); });
        });
    // What bounds the dirty check: the same rounds with only the stats of every tracked file in place of
    // the check.
    tarn::bench::register_on_git_repository(
        "BM_GitRepositoryStatFloorBesideGit", [](benchmark::State& state, const std::string& directory) {
            const std::optional<RepoPath> paths = open_repository_paths(directory);
            if (!paths) {
                state.SkipWithError("cannot open git's repository");
                return;
            }
            const auto index = object_db::index::open_index(*paths);
            if (!index) {
                state.SkipWithError("cannot read the index");
                return;
            }
            tarn::bench::rounds_beside_git(state, "stats of every tracked file of git's repository",
                                           {"git", "--no-optional-locks", "status", "--porcelain=v2", "-uno"},
                                           directory,
                                           [&] { return stat_tracked_files(paths->work_dir, *index) == 0; });
        });
    return true;
}();

BENCHMARK(BM_StatusBesideGit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirtyCheckBesideGitStatus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
