// Scrolling the commit list from the top to the bottom of a synthetic history (bench/make-repo; 1,000,000
// commits unless TARN_BENCH_SCROLL_COMMITS says otherwise), one window of rows per frame, offscreen:
// - BM_CommitListTableScrollFrames scrolls the real commit table (its model, its delegate and the graph
//   painter) and renders its viewport each frame;
// - BM_CommitListGraphScrollFrames paints only the graph cells of each frame's rows, as the delegate does,
//   straight from the data source, to show the graph's share.
// Each frame asks the data source for its rows, which decorates their header page and starts loading its
// headers in the background; the pages that arrive are taken between frames. Goal: every frame under 16 ms
// ("max_frame_ms"), memory bounded: "peak_rss_mb" is the run's own peak resident size, the loaded history
// included, "rss_after_mb" (with its "rss_anon_after_mb" and "rss_file_after_mb" shares) the resident size
// when the run has ended, "rss_released_mb" once the run's commit list is gone, and "bytes_per_commit" the
// resident size after the run over the commits, less what the process held before it loaded the history.
// Every frame over 16 ms is printed with what the main thread went through and how much slower the machine
// itself ran right after it ("machine_slowdown_at_slow_frames", the least of those, against
// "machine_slowdown_median"); TARN_BENCH_FRAME_TIMES=FILE writes every frame's first row, start (in seconds
// on the steady clock) and time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include "Jobs/JobQueue.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "bench_support.h"
#include "commit_list_support.h"

namespace {

constexpr int rowHeight = RevisionTableView::rowHeightPoints;
constexpr int frameWidth = 1000;
constexpr int frameHeight = 800;
constexpr int rowsPerFrame = frameHeight / rowHeight;
// The longest a frame may take.
constexpr double frameBudgetMs = 16;

int scrollCommits() {
    const char* given = std::getenv("TARN_BENCH_SCROLL_COMMITS");
    return given && *given ? std::atoi(given) : 1000000;
}

// What the process held before the history was loaded.
int64_t residentBeforeHistory = 0;

void ensureApplication() {
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarn_bench";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        residentBeforeHistory = tarn::bench::ResidentMemory::now().resident;
        return made;
    }();
    (void)application;
}

constexpr double megabyte = 1024.0 * 1024.0;

// The resident size once a run's commit list, table and jobs are gone: what the run failed to give back.
void reportReleased(benchmark::State& state) {
    state.counters["rss_released_mb"] =
        static_cast<double>(tarn::bench::ResidentMemory::now().resident) / megabyte;
}

std::shared_ptr<RevisionsDataSource> dataSource(const tarn::bench::LoadedHistory& data,
                                                const std::shared_ptr<JobQueue>& queue) {
    auto source = RevisionsDataSource::create();
    RevisionsDataSource::Contents contents;
    contents.revisionStorage = data.page;
    contents.references = data.references;
    contents.commitStore = data.store;
    contents.gitModule = data.module;
    contents.jobQueue = queue;
    source->reload(contents);
    return source;
}

// What the main thread went through during one frame, to tell a frame that computed too long from one
// that waited: for a lock or a read (voluntary switches), for the processor (involuntary switches), or for
// pages (faults). Its time on the processor near the frame's whole time says that it computed all along.
struct FrameWaits {
    double onCpuMs = 0;
    long minorFaults = 0;
    long majorFaults = 0;
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;

    static FrameWaits now() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return {static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6,
                usage.ru_minflt, usage.ru_majflt, usage.ru_nvcsw, usage.ru_nivcsw};
    }
    FrameWaits operator-(const FrameWaits& earlier) const {
        return {onCpuMs - earlier.onCpuMs, minorFaults - earlier.minorFaults,
                majorFaults - earlier.majorFaults, voluntarySwitches - earlier.voluntarySwitches,
                involuntarySwitches - earlier.involuntarySwitches};
    }
};

// A fixed piece of work, some arithmetic and a sweep over a few megabytes: timed right after a slow
// frame and set against its quickest time, it tells whether the machine itself ran slowly then (another
// guest of the host, a busy sibling core, memory taken by others) or the frame did more work.
class MachineProbe {
public:
    MachineProbe()
        : memory_(8 << 20, 1) {
        for (int run = 0; run < 20; ++run)
            quickest_ = std::min(quickest_, timeMs());
    }

    // How many times slower than its quickest the work runs now.
    double slowdown() { return timeMs() / quickest_; }

private:
    double timeMs() {
        const auto start = std::chrono::steady_clock::now();
        uint64_t value = 88172645463325252ULL;
        for (int step = 0; step < 500000; ++step) {
            value ^= value << 13;
            value ^= value >> 7;
            value ^= value << 17;
        }
        for (size_t index = 0; index < memory_.size(); index += 64)
            value += memory_[index];
        benchmark::DoNotOptimize(value);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    std::vector<unsigned char> memory_;
    double quickest_ = 1e9;
};

// Times frame(first row) for every window of rows from the top to the bottom, taking the events that
// arrive between frames, and reports the frame times and the peak resident size.
template <typename Frame>
void scrollFrames(benchmark::State& state, int64_t rows, const std::shared_ptr<JobQueue>& queue,
                  Frame frame) {
    std::vector<double> times;
    // When each frame started, in seconds on the steady clock, to find it in a profile of the run.
    std::vector<double> starts;
    double slowest = 0;
    int64_t slowestRow = 0;
    FrameWaits slowestWaits;
    MachineProbe probe;
    // The least the machine had slowed down after any frame over the budget, and how slow it ran after every
    // hundredth frame, for comparison.
    std::optional<double> leastSlowdown;
    std::vector<double> usualSlowdowns;
    tarn::bench::ResidentMemory::resetPeak();
    for (auto _ : state) {
        times.clear();
        starts.clear();
        for (int64_t first = 0; first < rows; first += rowsPerFrame) {
            const FrameWaits waitsBefore = FrameWaits::now();
            const auto start = std::chrono::steady_clock::now();
            frame(first);
            const double time =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            times.push_back(time);
            starts.push_back(std::chrono::duration<double>(start.time_since_epoch()).count());
            const FrameWaits waits = FrameWaits::now() - waitsBefore;
            if (time > slowest) {
                slowest = time;
                slowestRow = first;
                slowestWaits = waits;
            }
            if (times.size() % 100 == 0)
                usualSlowdowns.push_back(probe.slowdown());
            if (time >= frameBudgetMs) {
                const double slowdown = probe.slowdown();
                leastSlowdown = std::min(leastSlowdown.value_or(slowdown), slowdown);
                std::fprintf(
                    stderr,
                    "slow frame at row %lld from %.6f s on the steady clock: %.1f ms, %.1f ms on "
                    "the processor, %ld minor and %ld major faults, "
                    "%ld voluntary and %ld involuntary switches; the machine then %.1f times slower\n",
                    static_cast<long long>(first), starts.back(), time, waits.onCpuMs, waits.minorFaults,
                    waits.majorFaults, waits.voluntarySwitches, waits.involuntarySwitches, slowdown);
            }
            QCoreApplication::processEvents();
        }
    }
    while (queue->hasRunningJobs())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::vector<double> sorted = times;
    std::ranges::sort(sorted);
    double total = 0;
    for (const double time : times)
        total += time;
    const tarn::bench::ResidentMemory memory = tarn::bench::ResidentMemory::now();
    const auto count = static_cast<double>(times.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["frames"] = count;
    state.counters["mean_frame_ms"] = times.empty() ? 0 : total / count;
    state.counters["p99_frame_ms"] =
        sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * count))];
    state.counters["max_frame_ms"] = sorted.empty() ? 0 : sorted.back();
    // The first row of the slowest frame, to tell a slow start from a slow place in the history.
    state.counters["max_frame_row"] = static_cast<double>(slowestRow);
    state.counters["max_frame_on_cpu_ms"] = slowestWaits.onCpuMs;
    state.counters["max_frame_minor_faults"] = static_cast<double>(slowestWaits.minorFaults);
    state.counters["max_frame_major_faults"] = static_cast<double>(slowestWaits.majorFaults);
    state.counters["max_frame_voluntary_switches"] = static_cast<double>(slowestWaits.voluntarySwitches);
    state.counters["max_frame_involuntary_switches"] = static_cast<double>(slowestWaits.involuntarySwitches);
    if (leastSlowdown)
        state.counters["machine_slowdown_at_slow_frames"] = *leastSlowdown;
    if (!usualSlowdowns.empty()) {
        std::ranges::nth_element(usualSlowdowns, usualSlowdowns.begin() + usualSlowdowns.size() / 2);
        state.counters["machine_slowdown_median"] = usualSlowdowns[usualSlowdowns.size() / 2];
    }
    state.counters["frames_over_16ms"] =
        static_cast<double>(std::ranges::count_if(times, [](double time) { return time >= frameBudgetMs; }));
    state.counters["peak_rss_mb"] = static_cast<double>(memory.peak) / megabyte;
    state.counters["rss_after_mb"] = static_cast<double>(memory.resident) / megabyte;
    state.counters["rss_anon_after_mb"] = static_cast<double>(memory.anonymous) / megabyte;
    state.counters["rss_file_after_mb"] = static_cast<double>(memory.files) / megabyte;
    state.counters["bytes_per_commit"] =
        rows > 0 ? static_cast<double>(memory.resident - residentBeforeHistory) / static_cast<double>(rows)
                 : 0;
    // Every frame's first row, start and time, to see which places of the history cost most.
    if (const char* path = std::getenv("TARN_BENCH_FRAME_TIMES"); path && *path) {
        if (FILE* file = std::fopen(path, "w")) {
            for (size_t index = 0; index < times.size(); ++index)
                std::fprintf(file, "%lld %.6f %.3f\n", static_cast<long long>(index) * rowsPerFrame,
                             starts[index], times[index]);
            std::fclose(file);
        }
    }
}

void tableScrollFrames(benchmark::State& state, const tarn::bench::LoadedHistory& data) {
    const auto queue = JobQueue::create();
    const auto source = dataSource(data, queue);
    RevisionTableController controller(source, [] { return std::shared_ptr<const RepositoryData>(); });
    RevisionTableView table;
    controller.attach(table);
    table.resize(frameWidth, frameHeight);
    table.show();
    QCoreApplication::processEvents();
    QImage frame(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar& scrollBar = *table.verticalScrollBar();
    scrollFrames(state, source->rowCount(), queue, [&](int64_t first) {
        scrollBar.setValue(static_cast<int>(std::min<int64_t>(first * rowHeight, scrollBar.maximum())));
        table.viewport()->render(&frame);
    });
}

void graphScrollFrames(benchmark::State& state, const tarn::bench::LoadedHistory& data) {
    const auto queue = JobQueue::create();
    const auto source = dataSource(data, queue);
    const GraphColumnView::Options options = GraphColumnView::Options::current();
    QImage frame(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
    scrollFrames(state, source->rowCount(), queue, [&](int64_t first) {
        const int64_t end = std::min<int64_t>(source->rowCount(), first + rowsPerFrame);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        for (int64_t row = first; row < end; ++row) {
            source->ensureRevisionLoaded(row);
            const DecoratedRevision revision = source->decoratedRevision(row);
            const int width = std::min(frameWidth, GraphColumnView::cellWidth(revision, options));
            GraphColumnView::paintCell(painter,
                                       QRect(0, static_cast<int>(row - first) * rowHeight, width, rowHeight),
                                       revision, false, options);
        }
    });
}

void BM_CommitListTableScrollFrames(benchmark::State& state) {
    ensureApplication();
    const tarn::bench::LoadedHistory& data = tarn::bench::loadedHistory(scrollCommits());
    tableScrollFrames(state, data);
    reportReleased(state);
}
BENCHMARK(BM_CommitListTableScrollFrames)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CommitListGraphScrollFrames(benchmark::State& state) {
    ensureApplication();
    const tarn::bench::LoadedHistory& data = tarn::bench::loadedHistory(scrollCommits());
    graphScrollFrames(state, data);
    reportReleased(state);
}
BENCHMARK(BM_CommitListGraphScrollFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
