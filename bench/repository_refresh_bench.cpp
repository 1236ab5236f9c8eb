// A full refresh of a tab on bench/make-repo's 200,000-commit repository with 100,000 files: every part of
// the repository data read anew (references, the commit page, stashes, submodules, worktrees, settings) and
// the working-tree status with its repository state, as the "Refresh Repository" job reads them. Warm: the
// first run (which fills the commit store and the file-system caches) is not timed. Goal: under 300 ms. Each
// part's time is logged under its stopwatch label.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Operations/RefreshRepositoryDataGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Git/GitSystemConfig.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/JobMonitor.h"
#include "Platform/UserDefaults.h"
#include "bench_support.h"

namespace {

struct Opened {
    std::shared_ptr<const GitModule> module;
    std::shared_ptr<CommitStore> store;
};

const Opened& opened() {
    static const Opened data = [] {
        const std::string path = tarn::bench::synthetic_repository(200000, 100000, 0.05);
        // make-repo writes no working tree; a tab shows a checked-out one, clean.
        if (!std::filesystem::exists(path + "/.git/index") &&
            std::system(fmt::format("git -C '{}' reset -q --hard main", path).c_str()) != 0)
            std::abort();
        // As at the application's start: with the system configuration resolved the status comes from
        // the library, as in a tab.
        GitSystemConfig::refresh();
        auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(path));
        if (!module)
            std::abort();
        return Opened{*module, std::make_shared<CommitStore>(**module)};
    }();
    return data;
}

// One full refresh; false when a part failed.
bool refreshEverything(const Opened& data, UserDefaults& defaults) {
    JobMonitor monitor;
    const auto repositoryData = RefreshRepositoryDataGitCommand::execute(
        *data.module, false, nullptr, {}, Subdomain::all, *RepositoryConfig::defaultConfig(),
        *WorktreeConfig::defaultConfig(), *data.store, monitor, defaults);
    if (!repositoryData)
        return false;
    const auto files = GetChangedFilesGitCommand{}.execute(
        *data.module, (*repositoryData)->submodules()->items(), false, false, &monitor);
    if (!files)
        return false;
    const auto state = GetRepositoryStateGitCommand::execute(*data.module, {}, *data.store);
    benchmark::DoNotOptimize(repositoryData->get());
    return state.has_value();
}

void BM_RepositoryFullRefresh(benchmark::State& state) {
    const Opened& data = opened();
    QTemporaryDir profile;
    UserDefaults defaults(profile.filePath(QStringLiteral("defaults.json")));
    if (!refreshEverything(data, defaults)) {
        state.SkipWithError("the refresh failed");
        return;
    }
    for (auto _ : state) {
        if (!refreshEverything(data, defaults)) {
            state.SkipWithError("the refresh failed");
            return;
        }
    }
}
BENCHMARK(BM_RepositoryFullRefresh)->Unit(benchmark::kMillisecond);

} // namespace
