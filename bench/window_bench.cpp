// A shown main window, offscreen, the way the user opens a repository in it:
// - BM_FirstPaintedRows opens a synthetic history (bench/make-repo; 1,000,000 commits unless
//   TARN_BENCH_WINDOW_COMMITS says otherwise) in a new tab, without and with a commit-graph (and
//   BM_GitRepositoryFirstPaintedRows git's own repository, named by TARN_BENCH_GIT_REPOSITORY), and reports
//   the seconds from the request to the first things the window shows: the tab's first snapshot (its
//   name, sidebar and, while the walk takes a while, "Loading history…"; "loading_shown_s"), the first
//   paint of the commit list with rows ("first_rows_s") and the end of the first load ("complete_s").
// - BM_IdleWakeups launches the application as main composes it on a repository (TARN_BENCH_IDLE_REPO, else
//   a small one), leaves its shown window alone for TARN_BENCH_IDLE_SECONDS (10 by default) once it has
//   loaded, and counts how often the main thread woke: its voluntary context switches ("switches_per_s";
//   goal at most 1), the wake-ups of its event loop ("wakeups_per_s") and the timer events it delivered
//   ("timer_events_per_s"); each timer that fired is printed with its owner, to tell what keeps the
//   window awake.
// - BM_FirstLoadMemory opens the synthetic history (without and with a commit-graph) or the repository that
//   TARN_BENCH_MEMORY_REPO names in a new tab and samples the resident size of the process from the request
//   to the end of the first load and for TARN_BENCH_SETTLE_SECONDS (5 by default) after it: the peak over
//   all of that ("peak_rss_mb", goal under 250 MB for 1,000,000 commits) and the size once the window is
//   idle with the commit list shown ("idle_rss_mb", its "idle_anon_mb" and "idle_file_mb" shares), beside
//   what the process held before the request ("before_rss_mb", "before_anon_mb"). Run it alone in its process
//   (--benchmark_filter), since what an earlier benchmark left behind counts too. TARN_BENCH_MEMORY_MAPS=1
//   prints the mappings that hold the most of the idle size.
// The repositories are kept in TARN_BENCH_CACHE when it is set (they take minutes to make), else in the
// build folder. The profile (settings, caches) is a fresh temporary folder.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include "AppDelegateComposition.h"
#include "Commands/Wiring/TabCommandHooksInstaller.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/WindowManager/RepositoryTabList.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/GitSystemConfig.h"
#include "Jobs/JobQueue.h"
#include "Platform/ProcessMemory.h"
#include "Platform/UserDefaults.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "bench_support.h"
#include "commit_list_support.h"

namespace {

using Clock = std::chrono::steady_clock;

int windowCommits() {
    const char* given = std::getenv("TARN_BENCH_WINDOW_COMMITS");
    return given && *given ? std::atoi(given) : 1000000;
}

double settleSeconds() {
    const char* given = std::getenv("TARN_BENCH_SETTLE_SECONDS");
    return given && *given ? std::atof(given) : 5.0;
}

double idleSeconds() {
    const char* given = std::getenv("TARN_BENCH_IDLE_SECONDS");
    return given && *given ? std::atof(given) : 10.0;
}

void ensureApplication() {
    static const bool made = [] {
        // As main() does, before any thread starts.
        setUpAllocator();
        tarn::bench::ensureApplicationWithFreshProfile();
        // As the application's start does: until git has said where its system configuration is, every
        // status is read by running git instead of the library.
        GitSystemConfig::refresh();
        return true;
    }();
    (void)made;
}

// The synthetic history as made (no commit-graph), or a copy of it with one.
std::string history(bool withGraph) {
    const std::string plain = tarn::bench::synthetic_repository(windowCommits(), 2000, 0.05);
    if (!withGraph)
        return plain;
    const std::string copy = plain + "-commit-graph";
    if (!std::filesystem::exists(copy + "/.git/objects/info/commit-graph")) {
        std::filesystem::remove_all(copy);
        std::filesystem::copy(plain, copy, std::filesystem::copy_options::recursive);
        if (tarn::bench::time_command({"git", "commit-graph", "write", "--reachable"}, copy) < 0)
            std::abort();
    }
    return copy;
}

// The window manager over real windows, with the file-system monitor reporting to its tabs.
struct Windows {
    TabbedWindowHost host;
    std::unique_ptr<WindowManager> manager = std::make_unique<WindowManager>(host, std::nullopt, 3600);
    Windows() {
        // The commands the tabs start, as the application installs them.
        installTabCommandHooks(manager->tabCommands());
        FsMonitor::setObservers(std::make_shared<RepositoryTabList>(*manager));
    }
    ~Windows() {
        for (WindowManager::Window* window : manager->managedWindows()) {
            if (const auto& controller = window->tabRepositoryController())
                spin([&] { return !controller->jobQueue()->hasRunningJobs(); });
        }
        FsMonitor::setObservers(nullptr);
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens path in a new tab of a shown window of 1280 by 800; null when it does not open.
    RepositoryController* openShown(const std::string& path) {
        auto opened = manager->openRepository(QString::fromStdString(path));
        if (!opened)
            return nullptr;
        WindowManager::Window& tab = **opened;
        if (TabbedMainWindow* window = host.windowOf(tab)) {
            window->resize(1280, 800);
            window->show();
            window->activateWindow();
        }
        return tab.tabRepositoryController().get();
    }

    // As openShown, then runs the event loop until the tab's first load has ended: its data and status
    // read, its history walked, no job left.
    RepositoryController* openLoaded(const std::string& path) {
        RepositoryController* controller = openShown(path);
        if (controller)
            spin([&] {
                const auto& data = controller->repositoryData();
                return data && controller->repositoryStatus() && !data->historyLoading() &&
                       !controller->jobQueue()->hasRunningJobs();
            });
        return controller;
    }

    // Runs the event loop until done() holds, looking every few milliseconds.
    template <typename Condition> static void spin(Condition done) {
        tarn::bench::spinUntil(done, std::chrono::milliseconds(5));
    }
};

// The time of the first paint of a table viewport while its model has rows.
class FirstRowsPaint : public QObject {
public:
    explicit FirstRowsPaint(RevisionTableView* table)
        : table_(table) {
        table_->viewport()->installEventFilter(this);
    }
    std::optional<Clock::time_point> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted && event->type() == QEvent::Paint && watched == table_->viewport() && table_->model() &&
            table_->model()->rowCount() > 0)
            painted = Clock::now();
        return false;
    }

private:
    RevisionTableView* table_;
};

// One run on the synthetic history without a commit-graph, one with, each timed by the benchmark itself.
void onceWithoutAndWithGraph(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("commit_graph")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// With TARN_BENCH_JOB_TIMES=1, the jobs of a tab's queue seen running while it loads, printed with their
// start and end in seconds from the request, to tell what the first load's time goes to.
class JobTimes {
public:
    explicit JobTimes(std::chrono::system_clock::time_point requested)
        : requested_(requested)
        , wanted_(qEnvironmentVariableIntValue("TARN_BENCH_JOB_TIMES") != 0) {}

    void look(const JobQueue& queue) {
        if (!wanted_)
            return;
        for (const std::shared_ptr<Job>& job : queue.runningJobs())
            if (std::find(seen_.begin(), seen_.end(), job) == seen_.end())
                seen_.push_back(job);
    }
    void print() const {
        const auto since = [this](const std::optional<Job::Time>& time) {
            return time ? std::chrono::duration<double>(*time - requested_).count() : -1.0;
        };
        for (const std::shared_ptr<Job>& job : seen_)
            std::fprintf(stderr, "job %6.3f s to %6.3f s: %s\n", since(job->startTime()),
                         since(job->finishTime()), job->name().toUtf8().constData());
    }

private:
    std::chrono::system_clock::time_point requested_;
    bool wanted_;
    std::vector<std::shared_ptr<Job>> seen_;
};

// Opens the repository at path in a new tab once per iteration and reports when its first snapshot was
// shown, when the commit list first painted rows (the iteration's time) and when the first load ended.
void timeFirstPaintedRows(benchmark::State& state, const std::string& path) {
    ensureApplication();
    double loadingShown = 0;
    double firstRows = 0;
    double complete = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        Windows windows;
        const Clock::time_point start = Clock::now();
        JobTimes jobs(std::chrono::system_clock::now());
        RepositoryController* opened = windows.openShown(path);
        if (!opened) {
            state.SkipWithError("the repository did not open");
            return;
        }
        RepositoryController& controller = *opened;
        // The table may be made with the tab's first content; its first paint with rows comes later.
        std::optional<FirstRowsPaint> paint;
        std::optional<Clock::time_point> shown;
        Windows::spin([&] {
            jobs.look(*controller.jobQueue());
            if (!paint && controller.tableView())
                paint.emplace(controller.tableView());
            if (!shown && controller.repositoryData())
                shown = Clock::now();
            return paint && paint->painted.has_value();
        });
        Windows::spin([&] {
            jobs.look(*controller.jobQueue());
            const auto& data = controller.repositoryData();
            return data && !data->historyLoading() && !controller.jobQueue()->hasRunningJobs();
        });
        const Clock::time_point end = Clock::now();
        jobs.print();
        loadingShown = std::chrono::duration<double>(*shown - start).count();
        firstRows = std::chrono::duration<double>(*paint->painted - start).count();
        complete = std::chrono::duration<double>(end - start).count();
        rows = static_cast<int64_t>(controller.repositoryData()->revisionStorage()->rowCount());
        state.SetIterationTime(firstRows);
    }
    state.counters["loading_shown_s"] = loadingShown;
    state.counters["first_rows_s"] = firstRows;
    state.counters["complete_s"] = complete;
    state.counters["rows"] = static_cast<double>(rows);
    tarn::bench::note_machine(state);
}

void BM_FirstPaintedRows(benchmark::State& state) {
    timeFirstPaintedRows(state, history(state.range(0) != 0));
    state.counters["commits"] = windowCommits();
}
BENCHMARK(BM_FirstPaintedRows)->Apply(onceWithoutAndWithGraph);

// The same on git's own repository (TARN_BENCH_GIT_REPOSITORY): its first snapshot ("loading_shown_s") is
// the first thing the user sees of it.
[[maybe_unused]] const bool registeredOnGitRepository = [] {
    tarn::bench::register_on_git_repository("BM_GitRepositoryFirstPaintedRows", timeFirstPaintedRows, 3);
    return true;
}();

// Prints the resident size of each mapped file of the process (/proc/self/smaps), with the share of its
// pages written to (relocations, data), and of the anonymous mappings, largest first down to 512 kB.
void printLargestMappings() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::string mapping;
    std::map<std::string, std::pair<int64_t, int64_t>> sizes;
    while (std::getline(smaps, line)) {
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            std::isxdigit(static_cast<unsigned char>(line[0]))) {
            const size_t path = line.find_first_of("/[", space);
            mapping = path == std::string::npos ? std::string("[anonymous]") : line.substr(path);
        } else if (line.rfind("Rss:", 0) == 0) {
            sizes[mapping].first += std::strtoll(line.c_str() + 4, nullptr, 10);
        } else if (line.rfind("Anonymous:", 0) == 0) {
            sizes[mapping].second += std::strtoll(line.c_str() + 10, nullptr, 10);
        }
    }
    std::vector<std::pair<std::pair<int64_t, int64_t>, std::string>> largest;
    for (const auto& [name, size] : sizes)
        if (size.first >= 512)
            largest.emplace_back(size, name);
    std::sort(largest.begin(), largest.end(), std::greater<>());
    for (const auto& [size, name] : largest)
        std::fprintf(stderr, "%8.1f MB (written %6.1f MB) %s\n", static_cast<double>(size.first) / 1024.0,
                     static_cast<double>(size.second) / 1024.0, name.c_str());
}

void BM_FirstLoadMemory(benchmark::State& state) {
    ensureApplication();
    const char* given = std::getenv("TARN_BENCH_MEMORY_REPO");
    const std::string path = given && *given ? std::string(given) : history(state.range(0) != 0);
    constexpr double megabyte = 1024.0 * 1024.0;
    tarn::bench::ResidentMemory before;
    double peak = 0;
    double peakAt = 0;
    double complete = 0;
    tarn::bench::ResidentMemory idle;
    int64_t rows = 0;
    for (auto _ : state) {
        const tarn::bench::BusyCores busy;
        Windows windows;
        before = tarn::bench::ResidentMemory::now();
        const Clock::time_point start = Clock::now();
        tarn::bench::ResidentSampler sampler;
        RepositoryController* opened = windows.openLoaded(path);
        if (!opened) {
            state.SkipWithError("the repository did not open");
            return;
        }
        RepositoryController& controller = *opened;
        complete = std::chrono::duration<double>(Clock::now() - start).count();
        const Clock::time_point settle = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                            std::chrono::duration<double>(settleSeconds()));
        Windows::spin([&] { return Clock::now() >= settle; });
        idle = tarn::bench::ResidentMemory::now();
        sampler.stop();
        if (qEnvironmentVariableIntValue("TARN_BENCH_MEMORY_MAPS") != 0)
            printLargestMappings();
        peak = static_cast<double>(sampler.peak());
        peakAt = sampler.peak_at();
        rows = static_cast<int64_t>(controller.repositoryData()->revisionStorage()->rowCount());
        state.SetIterationTime(complete);
    }
    state.SetLabel(path);
    state.counters["before_rss_mb"] = static_cast<double>(before.resident) / megabyte;
    state.counters["before_anon_mb"] = static_cast<double>(before.anonymous) / megabyte;
    state.counters["peak_rss_mb"] = peak / megabyte;
    state.counters["peak_at_s"] = peakAt;
    state.counters["complete_s"] = complete;
    state.counters["idle_rss_mb"] = static_cast<double>(idle.resident) / megabyte;
    state.counters["idle_anon_mb"] = static_cast<double>(idle.anonymous) / megabyte;
    state.counters["idle_file_mb"] = static_cast<double>(idle.files) / megabyte;
    state.counters["rows"] = static_cast<double>(rows);
    tarn::bench::note_machine(state);
}
BENCHMARK(BM_FirstLoadMemory)->Apply(onceWithoutAndWithGraph);

// Counts the main thread's wake-ups and timer events, and who owns the timers that fired.
class WakeupCounter : public QObject {
public:
    WakeupCounter() {
        QCoreApplication::instance()->installEventFilter(this);
        connection_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                       this, [this] { ++wakeups; });
    }
    ~WakeupCounter() override {
        QObject::disconnect(connection_);
        QCoreApplication::instance()->removeEventFilter(this);
    }
    int64_t wakeups = 0;
    int64_t timerEvents = 0;
    std::map<std::string, int64_t> owners;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            ++timerEvents;
            ++owners[describe(watched)];
        }
        return false;
    }

private:
    static std::string describe(const QObject* object) {
        std::string text = object->metaObject()->className();
        if (!object->objectName().isEmpty())
            text += " '" + object->objectName().toStdString() + "'";
        if (const auto* timer = qobject_cast<const QTimer*>(object))
            text += " every " + std::to_string(timer->interval()) + " ms";
        if (const QObject* parent = object->parent())
            text += " in " + std::string(parent->metaObject()->className());
        return text;
    }
    QMetaObject::Connection connection_;
};

// The main thread's voluntary context switches so far: each is one time it slept and was woken. The
// benchmark runs on the process's main thread, whose task id is the process id.
int64_t mainThreadSwitches() {
    std::ifstream status("/proc/self/task/" + std::to_string(::getpid()) + "/status");
    std::string line;
    constexpr std::string_view key = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
        if (line.starts_with(key))
            return std::atoll(line.c_str() + key.size());
    return 0;
}

// The application as main composes it, launched on a repository (TARN_BENCH_IDLE_REPO, else a small one
// of the benchmark's own), its window shown, active and left alone once everything has loaded: in the
// commit list as opened (commit_view 0), or in the commit view with the focus in its first text field,
// as after a click there (commit_view 1).
void BM_IdleWakeups(benchmark::State& state) {
    ensureApplication();
    static const std::string path = [] {
        const char* given = std::getenv("TARN_BENCH_IDLE_REPO");
        return given && *given ? std::string(given) : tarn::bench::synthetic_repository(2000, 200, 0.05);
    }();
    const bool commitView = state.range(0) != 0;
    const double seconds = idleSeconds();
    double wakeupsPerSecond = 0;
    double switchesPerSecond = 0;
    double timersPerSecond = 0;
    for (auto _ : state) {
        Windows windows;
        AppDelegateComposition composition(*windows.manager, UserDefaults::standard(),
                                           QDBusConnection::sessionBus());
        composition.delegate().applicationDidFinishLaunching(
            {QStringLiteral("Tarn"), QString::fromStdString(path)});
        TarnWindowController* tab = nullptr;
        Windows::spin([&] {
            for (TarnWindowController* each : windows.manager->managedWindows())
                if (each->tabRepositoryController())
                    tab = each;
            return tab != nullptr;
        });
        RepositoryController& controller = *tab->tabRepositoryController();
        windows.manager->host().makeKeyAndOrderFront(*tab);
        if (TabbedMainWindow* window = windows.host.windowOf(*tab)) {
            window->resize(1280, 800);
            window->show();
            window->activateWindow();
        }
        Windows::spin([&] {
            const auto& data = controller.repositoryData();
            return data && controller.repositoryStatus() && !data->historyLoading() &&
                   !controller.jobQueue()->hasRunningJobs();
        });
        // In the commit view the user's last click went into a text field: its cursor blinks.
        if (commitView) {
            tab->perform(TabAction::showCommitView);
            for (QWidget* widget : windows.host.windowOf(*tab)->findChildren<QWidget*>()) {
                if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus &&
                    (widget->inherits("QLineEdit") || widget->inherits("QPlainTextEdit")) &&
                    !widget->property("readOnly").toBool()) {
                    widget->setFocus(Qt::MouseFocusReason);
                    break;
                }
            }
        }
        // What the load started (the details of the first commit, its avatars, a finished job's time in
        // the status view) settles first.
        const Clock::time_point settle = Clock::now() + std::chrono::seconds(3);
        Windows::spin([&] { return Clock::now() >= settle; });

        const QWidget* focus = QApplication::focusWidget();
        std::fprintf(stderr, "idle with %s focused in %s window\n",
                     focus ? focus->metaObject()->className() : "nothing",
                     QApplication::activeWindow() ? "the active" : "no active");
        WakeupCounter counter;
        const int64_t switchesBefore = mainThreadSwitches();
        const Clock::time_point start = Clock::now();
        const Clock::time_point end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        // One timer ends the wait: its one wake-up and timer event are not the window's.
        QEventLoop loop;
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(end - start), &loop,
                           &QEventLoop::quit);
        loop.exec();
        const int64_t switches = std::max<int64_t>(mainThreadSwitches() - switchesBefore - 1, 0);
        counter.wakeups = std::max<int64_t>(counter.wakeups - 1, 0);
        counter.timerEvents = std::max<int64_t>(counter.timerEvents - 1, 0);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        wakeupsPerSecond = static_cast<double>(counter.wakeups) / elapsed;
        switchesPerSecond = static_cast<double>(switches) / elapsed;
        timersPerSecond = static_cast<double>(counter.timerEvents) / elapsed;
        for (const auto& [owner, count] : counter.owners)
            std::fprintf(stderr, "timer %s: %lld in %.1f s\n", owner.c_str(), static_cast<long long>(count),
                         elapsed);
        std::fprintf(stderr, "%s: main thread woke %lld times in %.1f s (event loop: %lld)\n",
                     commitView ? "commit view" : "commit list", static_cast<long long>(switches), elapsed,
                     static_cast<long long>(counter.wakeups));
        state.SetIterationTime(elapsed);
        composition.delegate().applicationWillTerminate();
    }
    state.counters["wakeups_per_s"] = wakeupsPerSecond;
    state.counters["switches_per_s"] = switchesPerSecond;
    state.counters["timer_events_per_s"] = timersPerSecond;
}
BENCHMARK(BM_IdleWakeups)
    ->ArgName("commit_view")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
