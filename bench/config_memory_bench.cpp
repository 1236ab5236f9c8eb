// Reading a repository whose ".git/config" is 50 MB of small entries, as a hostile repository may ship it:
// the library's own load (which status and the dirty check make for every call) and the application's
// model of the file (which a repository tab keeps), beside `git config --list` on the same file. Each
// reports its time, the peak of the process's resident memory above where it started ("peak_mb"), and the
// heap the result keeps while it is held ("kept_mb").

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Extensions/Bt/ConfigFiles.h"
#include "bench_support.h"
#include "config/config.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr size_t kConfigBytes = 50u * 1024u * 1024u;

// A repository made by git whose configuration has 50 MB of entries after its own: sections of sixteen
// short variables each, every hundredth value quoted with escapes and every hundredth continued on the
// next line, so that some values differ from the text they were written as.
const std::string& large_config_repository() {
    static const std::string directory = [] {
        const std::string path = fmt::format("{}/config-50mb", TARN_BENCH_REPOS);
        const std::string done = path + "/.git/config-generated";
        if (std::filesystem::exists(done))
            return path;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(TARN_BENCH_REPOS);
        if (std::system(fmt::format("git init --quiet '{}'", path).c_str()) != 0)
            std::abort();
        std::ofstream out(path + "/.git/config", std::ios::app | std::ios::binary);
        std::string block;
        size_t written = 0;
        for (size_t entry = 0; written < kConfigBytes; ++entry) {
            block.clear();
            if (entry % 16 == 0)
                block += fmt::format("[section \"s{}\"]\n", entry / 16);
            if (entry % 100 == 7)
                block += fmt::format("\tquoted = \"a \\\"q\\\" {}\\tx\" ; note\n", entry);
            else if (entry % 100 == 53)
                block += fmt::format("\tcontinued = first{} \\\n  second\n", entry);
            else
                block += fmt::format("\tkey{} = value{}\n", entry % 10, entry);
            out << block;
            written += block.size();
        }
        out.close();
        std::ofstream{done};
        return path;
    }();
    return directory;
}

// The heap in use, freed blocks that malloc keeps for reuse left out.
int64_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// Runs load once per iteration and reports its time, its peak and what the result that it returns keeps.
template <typename Load> void measure_load(benchmark::State& state, Load load) {
    double seconds = 0;
    int64_t peak = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const int64_t heap_before = heap_in_use();
        const int64_t resident_before = tarn::bench::ResidentMemory::now().resident;
        tarn::bench::ResidentSampler sampler;
        const auto start = std::chrono::steady_clock::now();
        auto result = load();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sampler.stop();
        if (!result) {
            state.SkipWithError("the configuration did not load");
            return;
        }
        benchmark::DoNotOptimize(result);
        peak = std::max(peak, sampler.peak() - resident_before);
        kept = std::max(kept, heap_in_use() - heap_before);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1000 / runs;
    state.counters["peak_mb"] = static_cast<double>(peak) / kMegabyte;
    state.counters["kept_mb"] = static_cast<double>(kept) / kMegabyte;
    state.counters["file_mb"] =
        static_cast<double>(std::filesystem::file_size(large_config_repository() + "/.git/config")) /
        kMegabyte;
}

// The library's load of the repository's configuration files, as status makes it.
void BM_LargeConfigLibraryLoad(benchmark::State& state) {
    const std::string git_dir = large_config_repository() + "/.git";
    measure_load(state, [&] { return config::load_git_config(git_dir); });
}
BENCHMARK(BM_LargeConfigLibraryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The application's model of the file, read through the library's C records, as a repository tab keeps it.
void BM_LargeConfigApplicationModel(benchmark::State& state) {
    const QString file = QString::fromStdString(large_config_repository() + "/.git/config");
    measure_load(state, [&] { return openGitConfigFile(file); });
}
BENCHMARK(BM_LargeConfigApplicationModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Git listing the same file, for scale: its time, and its peak, which counts from this process's resident
// size when git starts (git itself streams the entries in a few megabytes).
void BM_LargeConfigGitList(benchmark::State& state) {
    const std::string directory = large_config_repository();
    tarn::bench::CommandRun run;
    for (auto _ : state) {
        // The child starts as a copy of this process, whose own peak its count begins with: that peak
        // starts again here, at what this process holds now.
        malloc_trim(0);
        tarn::bench::ResidentMemory::resetPeak();
        run = tarn::bench::measure_command({"git", "config", "--list"}, directory);
    }
    state.counters["ms"] = run.seconds * 1000;
    state.counters["peak_mb"] = static_cast<double>(run.peak_bytes) / kMegabyte;
}
BENCHMARK(BM_LargeConfigGitList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
