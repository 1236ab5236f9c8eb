// The commit list's walk on a repository of 200,000 commits with merges, with and without a commit-graph:
// the first page of 1,000 commits in graph order from all references, and the whole walk beside
// `git rev-list --topo-order --all` on the same repository, whose order the whole walk's first round must
// give exactly (else the benchmark fails). Counters: vs_git is our time divided by git's (below 1 is
// faster), bytes_per_commit what the commit store holds per commit after the walk.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"
#include "object_db/traverse.h"

namespace {

using object_db::traverse::WalkOrder;

struct Repository {
    std::string path;
    std::vector<ObjectId> tips;      // every reference, tags peeled, as --all starts
    double git_seconds = 0;          // git rev-list --topo-order --all, best of three
    std::vector<ObjectId> git_order; // what it lists
};

std::string capture(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        std::abort();
    char buffer[65536];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    if (pclose(pipe) != 0)
        std::abort();
    return output;
}

// Every reference of the repository, tags peeled.
std::vector<ObjectId> reference_tips(const std::string& path) {
    std::vector<ObjectId> tips;
    std::istringstream lines(capture("git -C '" + path +
                                     "' for-each-ref '--format=%(if)%(*objectname)%(then)%(*objectname)"
                                     "%(else)%(objectname)%(end)'"));
    std::string line;
    while (std::getline(lines, line))
        if (auto id = ObjectId::from_hex(line))
            tips.push_back(*id);
    return tips;
}

Repository describe(const std::string& path) {
    Repository repository{path, reference_tips(path), 0, {}};
    repository.git_seconds = [&] {
        const tarn::bench::BusyCores busy;
        return tarn::bench::best_time_of(3, {"git", "rev-list", "--topo-order", "--all"}, repository.path);
    }();
    std::istringstream lines(capture("git -C '" + path + "' rev-list --topo-order --all"));
    std::string line;
    while (std::getline(lines, line))
        if (auto id = ObjectId::from_hex(line))
            repository.git_order.push_back(*id);
    return repository;
}

// The synthetic repository as made (no commit-graph), and a copy of it with one.
const Repository& repository(bool with_graph) {
    static const std::string plain = tarn::bench::synthetic_repository(200000, 2000, 0.05);
    if (!with_graph) {
        static const Repository without = describe(plain);
        return without;
    }
    static const Repository with = [] {
        const std::string copy = plain + "-commit-graph";
        if (!std::filesystem::exists(copy + "/.git/objects/info/commit-graph")) {
            std::filesystem::remove_all(copy);
            std::filesystem::copy(plain, copy, std::filesystem::copy_options::recursive);
            if (tarn::bench::time_command({"git", "commit-graph", "write", "--reachable"}, copy) < 0)
                std::abort();
        }
        return describe(copy);
    }();
    return with;
}

std::shared_ptr<const ObjectDb> open_db(const std::string& path) {
    Result<ObjectDb> db = object_db::open_object_db(RepoPath{path, path + "/.git", std::nullopt});
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().to_string().c_str());
        std::abort();
    }
    return std::make_shared<const ObjectDb>(std::move(*db));
}

// Opens the database, interns the tips and walks up to limit commits; answers how many came out, and
// appends their handles to order when it is given.
size_t walk(const Repository& repository, object_db::CommitStore& store,
            std::shared_ptr<object_db::CommitStore> shared, size_t limit, benchmark::State& state,
            std::vector<OidHandle>* order = nullptr) {
    std::vector<OidHandle> starts;
    store.intern_all(repository.tips, starts);
    auto walk = object_db::traverse::init_topo_walk(open_db(repository.path), std::move(shared),
                                                    WalkOrder::GraphOrder, starts);
    if (!walk) {
        state.SkipWithError(walk.error().to_string().c_str());
        return 0;
    }
    size_t count = 0;
    while (count < limit) {
        auto next = object_db::traverse::next_commit(*walk);
        if (!next) {
            state.SkipWithError(next.error().to_string().c_str());
            return count;
        }
        if (!*next)
            break;
        if (order)
            order->push_back(**next);
        ++count;
    }
    return count;
}

void BM_FirstPage(benchmark::State& state) {
    const Repository& repo = repository(state.range(0) != 0);
    for (auto _ : state) {
        auto store = std::make_shared<object_db::CommitStore>(repo.path);
        benchmark::DoNotOptimize(walk(repo, *store, store, 1000, state));
    }
}
BENCHMARK(BM_FirstPage)
    ->ArgName("commit_graph")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FullWalk(benchmark::State& state) {
    const Repository& repo = repository(state.range(0) != 0);
    double seconds = 0;
    size_t commits = 0;
    size_t bytes = 0;
    bool checked = false;
    for (auto _ : state) {
        auto store = std::make_shared<object_db::CommitStore>(repo.path);
        std::vector<OidHandle> order;
        std::optional<tarn::bench::BusyCores> busy;
        busy.emplace();
        const auto start = std::chrono::steady_clock::now();
        commits = walk(repo, *store, store, SIZE_MAX, state, checked ? nullptr : &order);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        busy.reset();
        state.PauseTiming();
        if (!checked) {
            checked = true;
            bool same = order.size() == repo.git_order.size();
            for (size_t index = 0; same && index < order.size(); ++index)
                same = store->oid(order[index]) == repo.git_order[index];
            if (!same) {
                state.SkipWithError("the walk's order differs from git rev-list --topo-order --all");
                return;
            }
        }
        bytes = store->memory_usage();
        store.reset();
        state.ResumeTiming();
    }
    const double per_walk = seconds / static_cast<double>(state.iterations());
    state.counters["commits"] = static_cast<double>(commits);
    state.counters["git_ms"] = repo.git_seconds * 1000;
    state.counters["vs_git"] = per_walk / repo.git_seconds;
    tarn::bench::note_machine(state);
    state.counters["bytes_per_commit"] =
        commits ? static_cast<double>(bytes) / static_cast<double>(commits) : 0;
}
BENCHMARK(BM_FullWalk)->ArgName("commit_graph")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Walking again over a store that already holds every commit, as paging through a second time does.
void BM_FullWalkLoadedStore(benchmark::State& state) {
    const Repository& repo = repository(state.range(0) != 0);
    auto store = std::make_shared<object_db::CommitStore>(repo.path);
    walk(repo, *store, store, SIZE_MAX, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(repo, *store, store, SIZE_MAX, state));
}
BENCHMARK(BM_FullWalkLoadedStore)
    ->ArgName("commit_graph")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole walk of git's own repository (see tarn::bench::git_repository) beside
// `git rev-list --topo-order --all` in the same rounds.
[[maybe_unused]] const bool registered_on_git_repository = [] {
    tarn::bench::register_on_git_repository(
        "BM_GitRepositoryFullWalkBesideGit", [](benchmark::State& state, const std::string& directory) {
            const Repository repo{directory, reference_tips(directory), 0};
            size_t commits = 0;
            tarn::bench::rounds_beside_git(state, "full walk of git's repository",
                                           {"git", "rev-list", "--topo-order", "--all"}, directory, [&] {
                                               auto store =
                                                   std::make_shared<object_db::CommitStore>(directory);
                                               commits = walk(repo, *store, store, SIZE_MAX, state);
                                               return commits > 0;
                                           });
            state.counters["commits"] = static_cast<double>(commits);
        });
    return true;
}();

void BM_GitRevListTopoOrderAll(benchmark::State& state) {
    const Repository& repo = repository(state.range(0) != 0);
    for (auto _ : state)
        state.SetIterationTime(
            tarn::bench::time_command({"git", "rev-list", "--topo-order", "--all"}, repo.path));
}
BENCHMARK(BM_GitRevListTopoOrderAll)
    ->ArgName("commit_graph")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace
