// Header pages of the commit list, read one after another as the list scrolls: 100 commits a page, 50
// pages, on the 200,000-commit repository (one large pack). Once with a new commit store per page, so
// that every page opens its own object database, maps the pack and unmaps it at the end, and once with one
// store for all pages, which keeps one database open across them. Counters: ms per page, and the resident
// bytes of the kept database's mappings (pack indexes and pack data) after the run.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "bt.h"
#include "ffi/commit_store.h"

namespace {

constexpr uint64_t kPageSize = 100;
constexpr uint64_t kPages = 50;

BtOid oid_from_hex(const std::string& hex) {
    uint32_t words[5] = {};
    for (size_t word = 0; word < 5; ++word)
        words[word] = static_cast<uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
    return BtOid{words[0], words[1], words[2], words[3], words[4]};
}

std::string head_of(const std::string& path) {
    FILE* pipe = popen(("git -C '" + path + "' rev-parse HEAD").c_str(), "r");
    if (!pipe)
        std::abort();
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    if (pclose(pipe) != 0 || !read)
        std::abort();
    return std::string(line, 40);
}

// The ids of the first kPages pages of the walk from HEAD.
std::vector<BtOid> first_pages(const BtRepoPath& path) {
    BtCommitStore store = bt_commit_store_new(path.git_dir);
    const BtOid tip = oid_from_hex(head_of(path.work_dir));
    BtCommitIterator iterator{};
    BtCommitIterator next{};
    BtCommitBatch batch{};
    if (bt_commit_iterator_new(&path, &tip, 1, 0, 0, &store, nullptr, &iterator) != 0 ||
        bt_commit_iterator_fetch(&iterator, kPageSize, kPages, nullptr, 0, &store, nullptr, &batch, &next) !=
            0)
        std::abort();
    std::vector<BtOid> ids;
    for (uint64_t index = 0; index < batch.starts_len && ids.size() < kPageSize * kPages; ++index)
        ids.push_back(bt_commit_store_get_oid(&store, batch.entries[batch.starts[index]]));
    bt_commit_batch_free(&batch);
    bt_commit_iterator_free(&next);
    bt_commit_iterator_free(&iterator);
    bt_commit_store_free(&store);
    return ids;
}

bool read_page(const BtRepoPath& path, BtCommitStore& store, const BtOid* ids, uint64_t count) {
    std::vector<OidHandle> handles;
    for (uint64_t index = 0; index < count; ++index)
        handles.push_back(bt_commit_store_get_handle(&store, &ids[index]));
    BtCommitHeaders headers{};
    if (bt_identities_collect(&path, handles.data(), handles.size(), &store, &headers) != 0)
        return false;
    benchmark::DoNotOptimize(headers.headers);
    bt_identities_free(&headers);
    return true;
}

void BM_CommitHeaderPages(benchmark::State& state) {
    const bool one_store = state.range(0) != 0;
    const std::string work_dir = tarn::bench::synthetic_repository(200000, 2000, 0.05);
    const std::string git_dir = work_dir + "/.git";
    const BtRepoPath path{work_dir.c_str(), git_dir.c_str(), nullptr};
    const std::vector<BtOid> ids = first_pages(path);
    size_t kept_resident = 0;
    int64_t process_files = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start_time = std::chrono::steady_clock::now();
        BtCommitStore shared = bt_commit_store_new(git_dir.c_str());
        for (uint64_t start = 0; start < ids.size(); start += kPageSize) {
            BtCommitStore own{};
            if (!one_store)
                own = bt_commit_store_new(git_dir.c_str());
            BtCommitStore& store = one_store ? shared : own;
            const bool read =
                read_page(path, store, ids.data() + start, std::min(kPageSize, ids.size() - start));
            if (!one_store)
                bt_commit_store_free(&own);
            if (!read) {
                state.SkipWithError("bt_identities_collect failed");
                bt_commit_store_free(&shared);
                return;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
        auto inner = ffi::commit_store_from_bt(&shared);
        kept_resident = inner ? (*inner)->kept_object_db().resident_bytes() : 0;
        process_files = tarn::bench::ResidentMemory::now().files;
        bt_commit_store_free(&shared);
    }
    const double pages = static_cast<double>((ids.size() + kPageSize - 1) / kPageSize);
    state.counters["ms_per_page"] = seconds * 1000 / (pages * static_cast<double>(state.iterations()));
    // The pages of the kept database's mappings that are in memory (the page cache's, shared with git),
    // and the file-backed memory the process maps while it keeps them.
    state.counters["kept_resident_mb"] = static_cast<double>(kept_resident) / (1 << 20);
    state.counters["process_file_mb"] = static_cast<double>(process_files) / (1 << 20);
}
BENCHMARK(BM_CommitHeaderPages)
    ->ArgName("one_store")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
