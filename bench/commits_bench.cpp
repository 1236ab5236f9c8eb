// The commit list's reads of many commits at once on the synthetic repository of 200,000 commits: the
// summaries of a page of 1,000 commits, and a search through every commit of all references beside
// `git log --all -i --grep=WORD --format=%H` in the same run. Counter vs_git is our time divided by git's
// (below 1 is faster).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "bt.h"
#include "ffi/commit_store.h"
#include "object_db/commits.h"
#include "object_db/identity_cache.h"
#include "object_db/mailmap.h"
#include "object_db/object_db.h"

namespace {

constexpr const char* kWord = "topic";

struct Repository {
    std::string path;
    std::vector<ObjectId> commits; // every commit of all references, as git rev-list --all lists them
    double git_search_seconds = 0;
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

std::vector<std::string> git_search_command() {
    return {"git", "log", "--all", "-i", std::string("--grep=") + kWord, "--format=%H"};
}

const Repository& repository() {
    static const Repository repo = [] {
        Repository made;
        made.path = tarn::bench::synthetic_repository(200000, 2000, 0.05);
        std::istringstream lines(capture("git -C '" + made.path + "' rev-list --all"));
        std::string line;
        while (std::getline(lines, line))
            if (auto id = ObjectId::from_hex(line))
                made.commits.push_back(*id);
        made.git_search_seconds = [&] {
            const tarn::bench::BusyCores busy;
            return tarn::bench::best_time_of(3, git_search_command(), made.path);
        }();
        return made;
    }();
    return repo;
}

ObjectDb open_db(const std::string& path) {
    Result<ObjectDb> db = object_db::open_object_db(RepoPath{path, path + "/.git", std::nullopt});
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().to_string().c_str());
        std::abort();
    }
    return std::move(*db);
}

// One page as the commit list asks for it: a fresh database, reader slots and identity cache per call.
void BM_SummariesOfAPage(benchmark::State& state) {
    const Repository& repo = repository();
    const std::span<const ObjectId> page(repo.commits.data(), std::min<size_t>(1000, repo.commits.size()));
    for (auto _ : state) {
        const ObjectDb db = open_db(repo.path);
        object_db::ReaderSlots readers;
        auto cache = std::make_shared<object_db::identity_cache::SharedIdentityCache>();
        cache->cache = object_db::mailmap::parse_mailmap(repo.path + "/.mailmap");
        auto summaries = object_db::commits::read_commit_summaries(db, readers, cache, page);
        if (!summaries) {
            state.SkipWithError(summaries.error().to_string().c_str());
            return;
        }
        benchmark::DoNotOptimize(summaries->data());
    }
    state.counters["commits"] = static_cast<double>(page.size());
}
BENCHMARK(BM_SummariesOfAPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole history searched through the C entry, as the commit list's search field does.
void BM_SearchAllCommits(benchmark::State& state) {
    const Repository& repo = repository();
    auto store = std::make_shared<object_db::CommitStore>(repo.path + "/.git");
    std::vector<OidHandle> handles;
    store->intern_all(repo.commits, handles);
    BtCommitStore bt_store = ffi::commit_store_to_bt(store);
    const std::string git_dir = repo.path + "/.git";
    const BtRepoPath path{repo.path.c_str(), git_dir.c_str(), nullptr};
    BtCancellationToken token = bt_cancellation_token_new();

    double seconds = 0;
    uint64_t found = 0;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        const auto start = std::chrono::steady_clock::now();
        BtBuffer out{};
        const BtResult code = bt_search_commits(&path, handles.data(), handles.size(), kWord, nullptr, 0,
                                                &bt_store, &token, &out);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != BT_RESULT_SUCCESS) {
            state.SkipWithError("bt_search_commits failed");
            break;
        }
        found = out.len;
        bt_buffer_free(&out);
    }
    bt_cancellation_token_free(&token);
    ffi::commit_store_release_bt(&bt_store);
    const double per_search =
        seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["commits"] = static_cast<double>(handles.size());
    state.counters["found"] = static_cast<double>(found);
    state.counters["git_ms"] = repo.git_search_seconds * 1000;
    state.counters["vs_git"] = per_search / repo.git_search_seconds;
    tarn::bench::note_machine(state);
}
BENCHMARK(BM_SearchAllCommits)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search of every commit's message of git's own repository (see tarn::bench::git_repository) beside
// `git log --all -i --grep=WORD --format=%H` in the same rounds.
[[maybe_unused]] const bool registered_on_git_repository = [] {
    tarn::bench::register_on_git_repository(
        "BM_GitRepositorySearchBesideGit", [](benchmark::State& state, const std::string& directory) {
            std::vector<ObjectId> commits;
            std::istringstream lines(capture("git -C '" + directory + "' rev-list --all"));
            for (std::string line; std::getline(lines, line);)
                if (auto id = ObjectId::from_hex(line))
                    commits.push_back(*id);
            const std::string git_dir = directory + "/.git";
            auto store = std::make_shared<object_db::CommitStore>(git_dir);
            std::vector<OidHandle> handles;
            store->intern_all(commits, handles);
            BtCommitStore bt_store = ffi::commit_store_to_bt(store);
            const BtRepoPath path{directory.c_str(), git_dir.c_str(), nullptr};
            BtCancellationToken token = bt_cancellation_token_new();
            uint64_t found = 0;
            tarn::bench::rounds_beside_git(
                state, "message search of git's repository", git_search_command(), directory, [&] {
                    BtBuffer out{};
                    const BtResult code = bt_search_commits(&path, handles.data(), handles.size(), kWord,
                                                            nullptr, 0, &bt_store, &token, &out);
                    found = out.len;
                    bt_buffer_free(&out);
                    return code == BT_RESULT_SUCCESS;
                });
            bt_cancellation_token_free(&token);
            ffi::commit_store_release_bt(&bt_store);
            state.counters["commits"] = static_cast<double>(handles.size());
            state.counters["found"] = static_cast<double>(found);
        });
    return true;
}();

void BM_GitLogGrepAll(benchmark::State& state) {
    const Repository& repo = repository();
    for (auto _ : state)
        state.SetIterationTime(tarn::bench::time_command(git_search_command(), repo.path));
}
BENCHMARK(BM_GitLogGrepAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
