// Reading every object of a large pack, beside `git cat-file --batch-all-objects --batch` on the same
// repository. The counters: ours_ms and git_ms per run, and ratio, ours divided by git's (below 1 is faster
// than git).

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>

#include "bench_support.h"
#include "object_db/object_db.h"
#include "object_db/pack.h"
#include "object_db/pool_slots.h"

namespace {

struct Corpus {
    std::string repository;
    ObjectDb db;
    std::vector<ObjectId> ids; // in index order, as git lists them
    uint64_t bytes = 0;
    double git_seconds = 0;
};

Corpus& corpus() {
    static Corpus* made = [] {
        auto* corpus = new Corpus;
        corpus->repository = tarn::bench::synthetic_repository(30000, 1000, 0.05);
        Result<ObjectDb> db = object_db::open_object_db(
            RepoPath{corpus->repository, corpus->repository + "/.git", std::nullopt});
        if (!db) {
            std::fprintf(stderr, "%s\n", db.error().to_string().c_str());
            std::abort();
        }
        corpus->db = std::move(*db);
        Result<object_db::pack::PackList> packs = object_db::pack::load_packs(corpus->db.object_dirs);
        if (!packs) {
            std::fprintf(stderr, "%s\n", packs.error().to_string().c_str());
            std::abort();
        }
        for (const auto& pack : packs->packs)
            for (uint64_t i = 0; i < pack.object_count; ++i)
                corpus->ids.push_back(ObjectId::from_bytes(pack.index.data() + 1032 + 20 * i));
        Inflater inflater;
        for (const ObjectId& id : corpus->ids)
            corpus->bytes += (*object_db::find_object(corpus->db, id, inflater))->data.size();
        corpus->git_seconds = [&] {
            const tarn::bench::BusyCores busy;
            return tarn::bench::best_time_of(3, {"git", "cat-file", "--batch-all-objects", "--batch"},
                                             corpus->repository);
        }();
        std::fprintf(stderr, "%zu objects, %llu bytes; git cat-file --batch-all-objects --batch: %.3f s\n",
                     corpus->ids.size(), static_cast<unsigned long long>(corpus->bytes), corpus->git_seconds);
        return corpus;
    }();
    return *made;
}

void report(benchmark::State& state, double seconds_per_iteration) {
    const Corpus& c = corpus();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.ids.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
    state.counters["ours_ms"] = seconds_per_iteration * 1000;
    state.counters["git_ms"] = c.git_seconds * 1000;
    state.counters["ratio"] = seconds_per_iteration / c.git_seconds;
    tarn::bench::note_machine(state);
}

void BM_ReadAllPackedObjects(benchmark::State& state) {
    const Corpus& c = corpus();
    Inflater inflater;
    const tarn::bench::BusyCores busy;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uint64_t bytes = 0;
        for (const ObjectId& id : c.ids) {
            auto found = object_db::find_object(c.db, id, inflater);
            if (!found || !*found) {
                state.SkipWithError("object not read");
                return;
            }
            bytes += (*found)->data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReadAllPackedObjects)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same on the shared pool, one reading state per pool thread in the library's reader slots, as the
// library's parallel readers do.
void BM_ReadAllPackedObjectsParallel(benchmark::State& state) {
    const Corpus& c = corpus();
    object_db::ReaderSlots readers;
    const tarn::bench::BusyCores busy;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::atomic<uint64_t> bytes{0};
        std::atomic<bool> failed{false};
        tbb::parallel_for(tbb::blocked_range<size_t>(0, c.ids.size(), 256),
                          [&](const tbb::blocked_range<size_t>& range) {
                              object_db::ReaderSlots::Slot& slot = readers.current();
                              const std::lock_guard lock(slot.mutex);
                              Inflater& inflater = slot.value;
                              uint64_t local = 0;
                              for (size_t i = range.begin(); i != range.end(); ++i) {
                                  auto found = object_db::find_object(c.db, c.ids[i], inflater);
                                  if (!found || !*found)
                                      failed = true;
                                  else
                                      local += (*found)->data.size();
                              }
                              bytes += local;
                          });
        if (failed) {
            state.SkipWithError("object not read");
            return;
        }
        benchmark::DoNotOptimize(bytes.load());
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReadAllPackedObjectsParallel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_GitCatFileBatchAllObjects(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state)
        state.SetIterationTime(
            tarn::bench::time_command({"git", "cat-file", "--batch-all-objects", "--batch"}, c.repository));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.ids.size()));
}
BENCHMARK(BM_GitCatFileBatchAllObjects)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
