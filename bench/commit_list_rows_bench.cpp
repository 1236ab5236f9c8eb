// The model of the commit list over 1,000,000 commits of bench/make-repo: the visible rows of the whole
// page (every commit, and the walk that collapse-all takes), the first screen decorated (rows, lanes,
// marks and labels of the first 200 rows after a reload), and every row decorated. Goals: the first screen
// under 10 ms, all rows under 1 s, under 64 bytes per row ("bytes_per_row": decorated rows, their arenas,
// the walks' sets and the visible rows).

#include <memory>

#include <benchmark/benchmark.h>

#include "UI/RevisionList/RevisionsDataSource.h"
#include "commit_list_support.h"

namespace {

using tarn::bench::LoadedHistory;

const LoadedHistory& loaded() {
    return tarn::bench::loadedHistory(1000000);
}

RevisionsDataSource::Contents contents(const LoadedHistory& data) {
    RevisionsDataSource::Contents result;
    result.revisionStorage = data.page;
    result.references = data.references;
    result.commitStore = data.store;
    return result;
}

void BM_CommitListVisibleRows(benchmark::State& state) {
    const LoadedHistory& data = loaded();
    const auto collapse =
        std::make_shared<const CollapseState>(state.range(0) != 0, std::unordered_set<OidHandle>{});
    int64_t rows = 0;
    for (auto _ : state) {
        const RevisionVisualGraph graph(data.page, *data.references->referenceStorage(),
                                        *data.references->filter(), RepositoryStashes::empty(), true, false,
                                        collapse);
        rows = graph.rowCount();
        benchmark::DoNotOptimize(graph.visibleItems().data());
    }
    state.counters["commits"] = static_cast<double>(data.page->rowCount());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CommitListVisibleRows)->ArgName("collapse_all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CommitListFirstScreenDecorated(benchmark::State& state) {
    const LoadedHistory& data = loaded();
    const auto source = RevisionsDataSource::create();
    for (auto _ : state) {
        source->reload(contents(data));
        source->decorateRows(0, RevisionsDataSource::headerPageSize);
        benchmark::DoNotOptimize(source->decoratedCount());
    }
    state.counters["commits"] = static_cast<double>(data.page->rowCount());
}
BENCHMARK(BM_CommitListFirstScreenDecorated)->Unit(benchmark::kMillisecond);

void BM_CommitListAllRowsDecorated(benchmark::State& state) {
    const LoadedHistory& data = loaded();
    const auto source = RevisionsDataSource::create();
    for (auto _ : state) {
        source->reload(contents(data));
        source->decorateRows(0, source->rowCount());
        benchmark::DoNotOptimize(source->decoratedCount());
    }
    const auto rows = static_cast<double>(source->rowCount());
    const double bytes = static_cast<double>(source->decorationMemoryUse()) +
                         static_cast<double>(source->visualGraph()->visibleItems().capacity() *
                                             sizeof(RevisionStorage::Handle));
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] = rows > 0 ? bytes / rows : 0;
}
BENCHMARK(BM_CommitListAllRowsDecorated)->Unit(benchmark::kMillisecond);

} // namespace
