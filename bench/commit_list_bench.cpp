// The first screen of the commit list through the C interface, as the application opens a repository of
// 200,000 commits: a new commit store, an iterator from every reference and HEAD, the first 1,000 commits
// with their parents, and their headers (authors after the mailmap, times, summaries). With and without a
// commit-graph; the goal is under 30 ms with one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "bt.h"

namespace {

constexpr uint64_t kFirstScreen = 1000;

struct Repository {
    std::string work_dir;
    std::string git_dir;
    std::vector<BtOid> tips; // every reference, tags peeled, and HEAD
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

BtOid oid_from_hex(const std::string& hex) {
    uint32_t words[5] = {};
    for (size_t word = 0; word < 5; ++word)
        words[word] = static_cast<uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
    return BtOid{words[0], words[1], words[2], words[3], words[4]};
}

Repository describe(const std::string& path) {
    Repository repository{path, path + "/.git", {}};
    std::istringstream lines(capture("git -C '" + path +
                                     "' for-each-ref '--format=%(if)%(*objectname)%(then)%(*objectname)"
                                     "%(else)%(objectname)%(end)' && git -C '" +
                                     path + "' rev-parse HEAD"));
    std::string line;
    while (std::getline(lines, line))
        if (line.size() >= 40)
            repository.tips.push_back(oid_from_hex(line));
    return repository;
}

// The synthetic repository as made (no commit-graph), or a copy of it with one.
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

void BM_CommitListFirstScreen(benchmark::State& state) {
    const Repository& repo = repository(state.range(0) != 0);
    const BtRepoPath path{repo.work_dir.c_str(), repo.git_dir.c_str(), nullptr};
    uint64_t identities = 0;
    for (auto _ : state) {
        BtCommitStore store = bt_commit_store_new(repo.git_dir.c_str());
        BtCommitIterator iterator{};
        BtCommitBatch batch{};
        BtCommitIterator next{};
        BtCommitHeaders headers{};
        if (bt_commit_iterator_new(&path, repo.tips.data(), repo.tips.size(), 0, 0, &store, nullptr,
                                   &iterator) != 0 ||
            bt_commit_iterator_fetch(&iterator, kFirstScreen, 1, nullptr, 0, &store, nullptr, &batch,
                                     &next) != 0) {
            state.SkipWithError("commit iterator failed");
            bt_commit_iterator_free(&iterator);
            bt_commit_store_free(&store);
            return;
        }
        std::vector<OidHandle> page;
        page.reserve(batch.starts_len);
        for (uint64_t index = 0; index < batch.starts_len; ++index)
            page.push_back(batch.entries[batch.starts[index]]);
        if (bt_identities_collect(&path, page.data(), page.size(), &store, &headers) != 0) {
            state.SkipWithError("bt_identities_collect failed");
        } else {
            identities = headers.identities_len;
            benchmark::DoNotOptimize(headers.headers);
            bt_identities_free(&headers);
        }
        bt_commit_batch_free(&batch);
        bt_commit_iterator_free(&next);
        bt_commit_iterator_free(&iterator);
        bt_commit_store_free(&store);
    }
    state.counters["commits"] = static_cast<double>(kFirstScreen);
    state.counters["identities"] = static_cast<double>(identities);
}
BENCHMARK(BM_CommitListFirstScreen)
    ->ArgName("commit_graph")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
