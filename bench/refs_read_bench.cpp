// Listing 10,000 references, half loose files and half in packed-refs, beside `git for-each-ref` on the same
// repository. The counters: ours_ms and git_ms per run, and ratio, ours divided by git's (below 1 is faster
// than git). BM_ReadReferencesOfSyntheticHistory lists the references of the synthetic history of 200,000
// commits (bench/make-repo; TARN_BENCH_REPO names another), whose hundreds of loose tags are peeled through
// a pack of millions of objects, as the first load of such a repository does before its walk starts;
// BM_ReferencesReadOfSyntheticHistory does what that load asks of the interface, bt_references_read with a
// new commit store, which also reads the commit of every reference.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_support.h"
#include "bt.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/refs_db.h"

namespace {

constexpr int kPacked = 5000;
constexpr int kLoose = 5000;

void run_or_abort(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::abort();
    }
}

// A repository with one commit, kPacked packed branches and kLoose loose ones; made once per build folder.
std::string make_repository() {
    const std::string directory =
        fmt::format("{}/refs-{}-packed-{}-loose", TARN_BENCH_REPOS, kPacked, kLoose);
    if (std::filesystem::exists(directory + "/.git/packed-refs"))
        return directory;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const std::string git = "git -C '" + directory + "' ";
    run_or_abort(git + "init --quiet -b main && " + git +
                 "-c user.name=Bench -c user.email=bench@example.com commit --quiet --allow-empty -m start");
    const auto create = [&](const char* prefix, int count) {
        const std::string script = directory + "/.git/bench-refs";
        std::ofstream out(script);
        for (int i = 0; i < count; ++i)
            out << fmt::format("create refs/heads/{}/branch-{:05} HEAD\n", prefix, i);
        out.close();
        run_or_abort(git + "update-ref --stdin < '" + script + "'");
        std::filesystem::remove(script);
    };
    create("packed", kPacked);
    run_or_abort(git + "pack-refs --all");
    create("loose", kLoose);
    return directory;
}

struct Corpus {
    RepoPath paths;
    size_t count = 0;
    double git_seconds = 0;
};

Corpus& corpus() {
    static Corpus* made = [] {
        auto* corpus = new Corpus;
        const std::string directory = make_repository();
        corpus->paths = RepoPath{directory, directory + "/.git", std::nullopt};
        corpus->git_seconds = [&] {
            const tarn::bench::BusyCores busy;
            return tarn::bench::best_time_of(5, {"git", "for-each-ref", "--format=%(objectname) %(refname)"},
                                             directory);
        }();
        std::fprintf(stderr, "git for-each-ref: %.4f s\n", corpus->git_seconds);
        return corpus;
    }();
    return *made;
}

void BM_ReadReferences10000(benchmark::State& state) {
    Corpus& c = corpus();
    const tarn::bench::BusyCores busy;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto db = object_db::open_object_db(c.paths);
        if (!db) {
            state.SkipWithError(db.error().to_string().c_str());
            return;
        }
        auto refs = object_db::refs_db::read_references(c.paths, *db);
        if (!refs) {
            state.SkipWithError(refs.error().to_string().c_str());
            return;
        }
        c.count = refs->size();
        benchmark::DoNotOptimize(refs->data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["refs"] = static_cast<double>(c.count);
    const double ours = seconds / static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours * 1000;
    state.counters["git_ms"] = c.git_seconds * 1000;
    state.counters["ratio"] = ours / c.git_seconds;
    tarn::bench::note_machine(state);
}
BENCHMARK(BM_ReadReferences10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadReferencesOfSyntheticHistory(benchmark::State& state) {
    const std::string directory = tarn::bench::synthetic_repository(200000, 2000, 0.05);
    const RepoPath paths{directory, directory + "/.git", std::nullopt};
    size_t count = 0;
    for (auto _ : state) {
        auto db = object_db::open_object_db(paths);
        if (!db) {
            state.SkipWithError(db.error().to_string().c_str());
            return;
        }
        auto refs = object_db::refs_db::read_references(paths, *db);
        if (!refs) {
            state.SkipWithError(refs.error().to_string().c_str());
            return;
        }
        count = refs->size();
        benchmark::DoNotOptimize(refs->data());
    }
    state.counters["refs"] = static_cast<double>(count);
}
BENCHMARK(BM_ReadReferencesOfSyntheticHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferencesReadOfSyntheticHistory(benchmark::State& state) {
    const std::string directory = tarn::bench::synthetic_repository(200000, 2000, 0.05);
    const std::string git_dir = directory + "/.git";
    const BtRepoPath repo{directory.c_str(), git_dir.c_str(), nullptr};
    uint64_t count = 0;
    for (auto _ : state) {
        BtCommitStore store = bt_commit_store_new(git_dir.c_str());
        BtReferences refs{};
        const BtResult result = bt_references_read(&repo, 0, &store, &refs);
        bt_commit_store_free(&store);
        if (result != 0) {
            state.SkipWithError("bt_references_read failed");
            return;
        }
        count = refs.targets_len;
        bt_references_free(&refs);
    }
    state.counters["refs"] = static_cast<double>(count);
}
BENCHMARK(BM_ReferencesReadOfSyntheticHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
