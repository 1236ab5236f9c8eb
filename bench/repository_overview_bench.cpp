// The repository overview window, offscreen, on a synthetic history (bench/make-repo; 100,000 commits of
// 2000 files unless TARN_BENCH_OVERVIEW_COMMITS says otherwise). Once the window has read the history,
// BM_OverviewSelection selects, as a click in the treemap does, the root (every commit of the history) or
// the largest file, and reports:
// - "select_s": the seconds the main thread spends in the selection (the commits and authors of the
//   selection found and handed to the two tabs);
// - "rows_shown_s": the seconds until the commits tab has painted its first rows with their headers;
// - "rows": the commits listed;
// - "rss_growth_mb": how much the resident size grew over the selection at its peak.
// The profile (settings, caches) is a fresh temporary folder; pictures of authors are not fetched.

#include <chrono>
#include <cstdlib>
#include <memory>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "UI/Overview/OverviewCommitsModel.h"
#include "bench_support.h"
#include "commit_list_support.h"

namespace {

using Clock = std::chrono::steady_clock;

int overviewCommits() {
    const char* given = std::getenv("TARN_BENCH_OVERVIEW_COMMITS");
    return given && *given ? std::atoi(given) : 100000;
}

template <typename Condition> void spin(Condition done) {
    tarn::bench::spinUntil(done, std::chrono::milliseconds(1));
}

// The window over the history, its history read; made once.
RepositoryOverviewController& overview() {
    static RepositoryOverviewController* window = [] {
        tarn::bench::ensureApplicationWithFreshProfile();
        const std::string path = tarn::bench::synthetic_repository(overviewCommits(), 2000, 0.05);
        const auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(path));
        if (!module)
            std::abort();
        auto* made = new RepositoryOverviewController(
            {*module, std::make_shared<CommitStore>(**module), QStringLiteral("main")}, {});
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->resize(1000, 760);
        made->show();
        made->windowDidLoad();
        spin([&] { return made->repositoryOverviewData().has_value(); });
        return made;
    }();
    return *window;
}

void BM_OverviewSelection(benchmark::State& state) {
    RepositoryOverviewController& window = overview();
    const bool root = state.range(0) == 0;
    const IndexPath path = root ? IndexPath{0} : window.dataSource()->largestItemPath();
    const OverviewCommitsModel& commits = *window.commitsTabController()->model();
    double selectSeconds = 0;
    double shownSeconds = 0;
    double growth = 0;
    for (auto _ : state) {
        const int64_t before = tarn::bench::ResidentMemory::now().resident;
        tarn::bench::ResidentSampler sampler(2);
        const auto start = Clock::now();
        window.treemap()->setSelectedIndexPath(path);
        const auto selected = Clock::now();
        // The rows on screen ask for their headers when painted; the arrived ones are painted again.
        spin([&] {
            return commits.rowCount() == 0 || (commits.hasHeader(0) && commits.pendingPageCount() == 0);
        });
        QCoreApplication::processEvents();
        const auto shown = Clock::now();
        sampler.stop();
        selectSeconds += std::chrono::duration<double>(selected - start).count();
        shownSeconds += std::chrono::duration<double>(shown - start).count();
        growth += double(sampler.peak() - before) / (1024.0 * 1024.0);
    }
    const auto iterations = double(state.iterations());
    state.counters["select_s"] = selectSeconds / iterations;
    state.counters["rows_shown_s"] = shownSeconds / iterations;
    state.counters["rows"] = commits.rowCount();
    state.counters["rss_growth_mb"] = growth / iterations;
}
BENCHMARK(BM_OverviewSelection)->ArgName("largest_file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
