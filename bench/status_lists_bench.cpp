// The application's two lists of changed files made from the library's status records, as a tab's status
// job makes them after the library answers: 135,000 records (a large tree's staged deletions, with some
// modified and untracked files beside them) in the order the library gives them, ASCII paths in a few
// hundred folders; the lists come out in their own order. Reports the median of the rounds ("median_ms");
// the records are made once, not timed.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Extensions/Bt/StatusReads.h"
#include "bench_support.h"
#include "bt.h"

namespace {

void BM_StatusListsFromRecords(benchmark::State& state) {
    constexpr size_t kStaged = 120000;
    constexpr size_t kUnstaged = 15000;
    std::vector<std::string> paths;
    paths.reserve(kStaged + kUnstaged);
    for (size_t i = 0; i < kStaged + kUnstaged; ++i)
        paths.push_back(fmt::format("src/module{:03}/part{:02}/file{:06}.cpp", i % 300, i % 17, i));
    // In the library's order: each side by its paths' bytes, the work tree's changes (the first half of its
    // paths) before its untracked files.
    const auto unstagedBegin = paths.begin() + kStaged;
    std::sort(paths.begin(), unstagedBegin);
    std::sort(unstagedBegin, unstagedBegin + kUnstaged / 2);
    std::sort(unstagedBegin + kUnstaged / 2, paths.end());
    std::vector<BtChangedFile> staged(kStaged);
    std::vector<BtChangedFile> unstaged(kUnstaged);
    for (size_t i = 0; i < kStaged; ++i) {
        staged[i].status = 'D';
        staged[i].old_mode = static_cast<uint16_t>(0100644);
        staged[i].path = paths[i].data();
    }
    for (size_t i = 0; i < kUnstaged; ++i) {
        unstaged[i].status = i < kUnstaged / 2 ? 'M' : '?';
        unstaged[i].path = paths[kStaged + i].data();
    }
    BtStatus status{};
    status.staged = staged.data();
    status.staged_len = status.staged_capacity = staged.size();
    status.unstaged = unstaged.data();
    status.unstaged_len = status.unstaged_capacity = unstaged.size();
    const TemporaryCopyTest noTemporaryCopies = [](const QString&) { return false; };
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GitResult<LibraryStatusLists> lists = libraryStatusLists(status, noTemporaryCopies);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!lists || lists->staged.size() + lists->unstaged.size() != kStaged + kUnstaged) {
            state.SkipWithError("the lists were not made");
            return;
        }
        benchmark::DoNotOptimize(lists);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    tarn::bench::note_machine(state);
}
BENCHMARK(BM_StatusListsFromRecords)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
