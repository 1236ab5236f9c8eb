// A shown main window, offscreen, the way the user opens a repository in it:
// - BM_FirstPaintedRows opens a synthetic history (bench/make-repo; 1,000,000 commits unless
//   TARN_BENCH_WINDOW_COMMITS says otherwise) in a new tab, without and with a commit-graph, and reports
//   the seconds from the request to the first things the window shows: the tab's first snapshot (its
//   name, sidebar and, while the walk takes a while, "Loading history…"; "loading_shown_s"), the first
//   paint of the commit list with rows ("first_rows_s") and the end of the first load ("complete_s").
// - BM_IdleWakeups launches the application as main composes it on a repository (TARN_BENCH_IDLE_REPO, else
//   a small one), leaves its shown window alone for TARN_BENCH_IDLE_SECONDS (10 by default) once it has
//   loaded, and counts how often the main thread woke: its voluntary context switches ("switches_per_s";
//   goal at most 1), the wake-ups of its event loop ("wakeups_per_s") and the timer events it delivered
//   ("timer_events_per_s"); each timer that fired is printed with its owner, to tell what keeps the
//   window awake.
// The repositories are kept in TARN_BENCH_CACHE when it is set (they take minutes to make), else in the
// build folder. The profile (settings, caches) is a fresh temporary folder.

#include <algorithm>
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

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include "AppDelegateComposition.h"
#include "Commands/TabCommandHooksInstaller.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/WindowManager/RepositoryTabList.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaults.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

int windowCommits() {
    const char* given = std::getenv("TARN_BENCH_WINDOW_COMMITS");
    return given && *given ? std::atoi(given) : 1000000;
}

double idleSeconds() {
    const char* given = std::getenv("TARN_BENCH_IDLE_SECONDS");
    return given && *given ? std::atof(given) : 10.0;
}

void ensureApplication() {
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Settings and caches of this run only.
        static QTemporaryDir profile;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = profile.path() + QLatin1Char('/') + QLatin1String(name);
            std::filesystem::create_directories(folder.toStdString());
            qputenv(name, folder.toLocal8Bit());
        }
        static int argc = 1;
        static char name[] = "tarn_bench";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        QVariantMap defaults;
        defaults.insert(QStringLiteral("disableExternalAvatarService"), true);
        UserDefaults::standard().registerDefaults(defaults);
        installTabCommandHooks();
        return made;
    }();
    (void)application;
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
    Windows() { FsMonitor::setObservers(std::make_shared<RepositoryTabList>(*manager)); }
    ~Windows() {
        for (WindowManager::Window* window : manager->managedWindows()) {
            if (const auto& controller = window->tabRepositoryController())
                spin([&] { return !controller->jobQueue()->hasRunningJobs(); });
        }
        FsMonitor::setObservers(nullptr);
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the event loop until done() holds, looking every few milliseconds.
    template <typename Condition> static void spin(Condition done) {
        if (done())
            return;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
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

void BM_FirstPaintedRows(benchmark::State& state) {
    ensureApplication();
    const bool withGraph = state.range(0) != 0;
    const std::string path = history(withGraph);
    double loadingShown = 0;
    double firstRows = 0;
    double complete = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        Windows windows;
        const Clock::time_point start = Clock::now();
        auto opened = windows.manager->openRepository(QString::fromStdString(path));
        if (!opened) {
            state.SkipWithError("the repository did not open");
            return;
        }
        WindowManager::Window& tab = **opened;
        RepositoryController& controller = *tab.tabRepositoryController();
        if (TabbedMainWindow* window = windows.host.windowOf(tab)) {
            window->resize(1280, 800);
            window->show();
        }
        // The table may be made with the tab's first content; its first paint with rows comes later.
        std::optional<FirstRowsPaint> paint;
        std::optional<Clock::time_point> shown;
        Windows::spin([&] {
            if (!paint && controller.tableView())
                paint.emplace(controller.tableView());
            if (!shown && controller.repositoryData())
                shown = Clock::now();
            return paint && paint->painted.has_value();
        });
        Windows::spin([&] {
            const auto& data = controller.repositoryData();
            return data && !data->historyLoading() && !controller.jobQueue()->hasRunningJobs();
        });
        const Clock::time_point end = Clock::now();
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
    state.counters["commits"] = windowCommits();
}
BENCHMARK(BM_FirstPaintedRows)
    ->ArgName("commit_graph")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
            tab->perform(TarnWindowController::Action::showCommitView);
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
