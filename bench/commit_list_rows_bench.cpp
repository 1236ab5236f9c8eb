// The model of the commit list over 1,000,000 commits of bench/make-repo: the visible rows of the whole
// page (every commit, and the walk that collapse-all takes), the first screen decorated (rows, lanes,
// marks and labels of the first 200 rows after a reload), and every row decorated. Goals: the first screen
// under 10 ms, all rows under 1 s, under 64 bytes per row ("bytes_per_row": decorated rows, their arenas,
// the walks' sets and the visible rows).

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/GetRevisionStorageGitCommand.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"
#include "Git/GitConfig.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "bench_support.h"

namespace {

struct Loaded {
    std::shared_ptr<const GitModule> module;
    std::shared_ptr<CommitStore> store;
    std::shared_ptr<const RepositoryReferences> references;
    std::shared_ptr<const RevisionStorage> page;
};

// The whole history as one page, loaded once.
const Loaded& loaded() {
    static const Loaded data = [] {
        const std::string path = tarn::bench::synthetic_repository(1000000, 2000, 0.05);
        Loaded result;
        auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(path));
        if (!module)
            std::abort();
        result.module = *module;
        result.store = std::make_shared<CommitStore>(*result.module);
        const auto config = GitConfig::open(result.module->gitConfigUrl());
        if (!config)
            std::abort();
        const auto storage = GetReferencesGitCommand::execute(*result.module, **config, false, *result.store);
        if (!storage)
            std::abort();
        auto filter = std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{}, false,
                                                              std::nullopt);
        result.references = std::make_shared<const RepositoryReferences>(*storage, filter, QStringList{});
        const auto iterator =
            CreateCommitIteratorGitCommand::execute(*result.module, **storage, false, false, *result.store);
        if (!iterator)
            std::abort();
        BtCommitBatch batch{};
        BtCommitIterator next{};
        if (bt_commit_iterator_fetch((*iterator)->handle(), 10000, 200, nullptr, 0, result.store->handle(),
                                     nullptr, &batch, &next) != BT_RESULT_SUCCESS)
            std::abort();
        auto page = GetRevisionStorageGitCommand::makeStorage(batch, (*iterator)->timestamp());
        bt_commit_batch_free(&batch);
        CommitIterator released(next);
        if (!page)
            std::abort();
        result.page = *page;
        return result;
    }();
    return data;
}

RevisionsDataSource::Contents contents(const Loaded& data) {
    RevisionsDataSource::Contents result;
    result.revisionStorage = data.page;
    result.references = data.references;
    result.commitStore = data.store;
    return result;
}

void BM_CommitListVisibleRows(benchmark::State& state) {
    const Loaded& data = loaded();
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
    const Loaded& data = loaded();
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
    const Loaded& data = loaded();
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
