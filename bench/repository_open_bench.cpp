// Repository discovery from a folder many levels below the working-tree root.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bt.h"

namespace {

std::string make_deep_repository(int depth) {
    std::string root = (std::filesystem::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (!mkdtemp(root.data()))
        std::abort();
    if (std::system(("git init --quiet " + root).c_str()) != 0)
        std::abort();
    std::string deep = root;
    for (int level = 0; level < depth; ++level)
        deep += "/level" + std::to_string(level);
    std::filesystem::create_directories(deep);
    return deep;
}

void BM_RepositoryOpenFromDeepSubfolder(benchmark::State& state) {
    static const std::string deep = make_deep_repository(20);
    for (auto _ : state) {
        BtRepoPath path{};
        if (bt_repository_open(deep.c_str(), &path) != BT_RESULT_SUCCESS)
            state.SkipWithError("bt_repository_open failed");
        bt_repo_path_free(&path);
    }
}
BENCHMARK(BM_RepositoryOpenFromDeepSubfolder);

} // namespace
