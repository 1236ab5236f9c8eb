// Scrolling the commit list from the top to the bottom of a synthetic history (bench/make-repo; 1,000,000
// commits unless TARN_BENCH_SCROLL_COMMITS says otherwise), one window of rows per frame, offscreen. A frame
// does what the table's paint does for the rows it shows: asks the data source to load the rows (which
// decorates their header page and starts loading its headers in the background), measures each row's graph
// and paints it into the frame's image. Goal: every frame under 16 ms ("max_frame_ms"), memory bounded
// ("peak_rss_mb": the process's peak resident size, the loaded history included).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "Jobs/JobQueue.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "commit_list_support.h"

namespace {

constexpr int rowHeight = 22;
constexpr int frameWidth = 1000;
constexpr int frameHeight = 800;

int scrollCommits() {
    const char* given = std::getenv("TARN_BENCH_SCROLL_COMMITS");
    return given && *given ? std::atoi(given) : 1000000;
}

void ensureApplication() {
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarn_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CommitListScrollFrames(benchmark::State& state) {
    ensureApplication();
    const tarn::bench::LoadedHistory& data = tarn::bench::loadedHistory(scrollCommits());
    const auto queue = JobQueue::create();
    const auto source = RevisionsDataSource::create();
    RevisionsDataSource::Contents contents;
    contents.revisionStorage = data.page;
    contents.references = data.references;
    contents.commitStore = data.store;
    contents.gitModule = data.module;
    contents.jobQueue = queue;
    const int rowsPerFrame = frameHeight / rowHeight + 1;
    const GraphColumnView::Options options = GraphColumnView::Options::current();
    QImage frame(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frameTimes;
    for (auto _ : state) {
        source->reload(contents);
        frameTimes.clear();
        const int64_t rows = source->rowCount();
        for (int64_t first = 0; first < rows; first += rowsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            const int64_t end = std::min<int64_t>(rows, first + rowsPerFrame);
            frame.fill(Qt::white);
            QPainter painter(&frame);
            for (int64_t row = first; row < end; ++row) {
                source->ensureRevisionLoaded(row);
                const DecoratedRevision revision = source->decoratedRevision(row);
                const int width = std::min(frameWidth, GraphColumnView::cellWidth(revision, options));
                const QRect cell(0, static_cast<int>(row - first) * rowHeight, width, rowHeight);
                GraphColumnView::paintCell(painter, cell, revision, false, options);
            }
            painter.end();
            frameTimes.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // Header pages arrive between frames, as they do in the running application.
            QCoreApplication::processEvents();
        }
    }
    while (queue->hasRunningJobs())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::vector<double> sorted = frameTimes;
    std::ranges::sort(sorted);
    const auto percentile = [&](double share) {
        return sorted.empty()
                   ? 0.0
                   : sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * sorted.size()))];
    };
    double total = 0;
    for (const double time : frameTimes)
        total += time;
    state.counters["commits"] = static_cast<double>(data.page->rowCount());
    state.counters["frames"] = static_cast<double>(frameTimes.size());
    state.counters["mean_frame_ms"] = frameTimes.empty() ? 0 : total / static_cast<double>(frameTimes.size());
    state.counters["p99_frame_ms"] = percentile(0.99);
    state.counters["max_frame_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["frames_over_16ms"] =
        static_cast<double>(std::ranges::count_if(frameTimes, [](double time) { return time >= 16; }));
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}
BENCHMARK(BM_CommitListScrollFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
