#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace tarn::bench {

namespace {

// The command's exit code (-1 when it could not start or did not exit); its resource use into usage.
int run(const std::vector<std::string>& argv, const std::string& directory, bool quiet,
        struct rusage* usage = nullptr) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    struct rusage ignored {};
    while (wait4(pid, &status, 0, usage ? usage : &ignored) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double cpu_seconds_of(const struct rusage& usage) {
    const auto seconds = [](const struct timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The environment variable that makes this program a spinner of BusyCores, naming the process that made it.
constexpr const char* kSpinnerVariable = "TARN_BENCH_SPINNER";

// A spinner does nothing else, from before main: it stops itself until its maker lets it run, and ends with
// its maker.
[[maybe_unused]] const bool spinner = [] {
    const char* maker = std::getenv(kSpinnerVariable);
    if (!maker || !*maker)
        return false;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::atoll(maker)))
        ::_exit(0);
    ::raise(SIGSTOP);
    for (;;)
        asm volatile("" ::: "memory");
}();

// The spinners made so far, stopped while no BusyCores lives.
std::vector<pid_t>& spinners() {
    static std::vector<pid_t> made;
    return made;
}

pid_t start_spinner() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with(kSpinnerVariable))
            environment.emplace_back(*entry);
    environment.push_back(fmt::format("{}={}", kSpinnerVariable, ::getpid()));
    std::vector<char*> entries;
    for (std::string& entry : environment)
        entries.push_back(entry.data());
    entries.push_back(nullptr);
    char name[] = "tarn_bench_spinner";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, entries.data()) != 0) {
        fmt::print(stderr, "cannot start a process to keep a core busy\n");
        std::abort();
    }
    // Once it has stopped itself it is ready, its start-up no part of any round.
    int status = 0;
    while (::waitpid(pid, &status, WUNTRACED) < 0) {
    }
    if (!WIFSTOPPED(status)) {
        fmt::print(stderr, "the process to keep a core busy ended\n");
        std::abort();
    }
    return pid;
}

} // namespace

int BusyCores::count() {
    static const int cores = [] {
        const char* given = std::getenv("TARN_BENCH_BUSY_CORES");
        return given && *given ? std::max(0, std::atoi(given)) : 0;
    }();
    return cores;
}

BusyCores::BusyCores() {
    std::vector<pid_t>& made = spinners();
    while (made.size() < static_cast<size_t>(count()))
        made.push_back(start_spinner());
    for (const pid_t pid : made)
        ::kill(pid, SIGCONT);
}

BusyCores::~BusyCores() {
    for (const pid_t pid : spinners())
        ::kill(pid, SIGSTOP);
}

void note_machine(benchmark::State& state) {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    state.counters["busy_cores"] = BusyCores::count();
    state.counters["load"] = load;
}

std::string synthetic_repository(int commits, int files, double merge_rate) {
    if (const char* given = std::getenv("TARN_BENCH_REPO"); given && *given)
        return given;
    const char* cache = std::getenv("TARN_BENCH_CACHE");
    const std::string folder = cache && *cache ? std::string(cache) : std::string(TARN_BENCH_REPOS);
    const std::string directory =
        fmt::format("{}/commits-{}-files-{}-merges-{}", folder, commits, files, merge_rate);
    if (std::filesystem::exists(directory + "/.git"))
        return directory;
    std::filesystem::create_directories(folder);
    const std::string partial = directory + ".partial";
    std::filesystem::remove_all(partial);
    fmt::print(stderr, "making {} (once)\n", directory);
    if (run({TARN_MAKE_REPO, partial, std::to_string(commits), std::to_string(files),
             fmt::format("{}", merge_rate)},
            "", false) != 0) {
        fmt::print(stderr, "bench/make-repo failed\n");
        std::abort();
    }
    std::filesystem::rename(partial, directory);
    return directory;
}

std::optional<std::string> git_repository() {
    const char* given = std::getenv("TARN_BENCH_GIT_REPOSITORY");
    if (!given || !*given || !std::filesystem::exists(std::string(given) + "/.git"))
        return std::nullopt;
    return std::string(given);
}

void register_on_git_repository(const char* name,
                                std::function<void(benchmark::State&, const std::string&)> run, int rounds) {
    const std::optional<std::string> directory = git_repository();
    if (!directory)
        return;
    benchmark::RegisterBenchmark(name, [run = std::move(run), directory = *directory](
                                           benchmark::State& state) { run(state, directory); })
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void rounds_beside_git(benchmark::State& state, const char* name, const std::vector<std::string>& git,
                       const std::string& directory, const std::function<bool()>& ours) {
    const auto timed_ours = [&]() -> std::optional<double> {
        const auto start = std::chrono::steady_clock::now();
        if (!ours())
            return std::nullopt;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    time_command(git, directory);
    if (!timed_ours()) {
        state.SkipWithError("the library call failed");
        return;
    }
    std::vector<double> git_times;
    std::vector<double> our_times;
    for (auto _ : state) {
        const BusyCores busy;
        git_times.push_back(time_command(git, directory));
        const std::optional<double> seconds = timed_ours();
        if (!seconds) {
            state.SkipWithError("the library call failed");
            return;
        }
        our_times.push_back(*seconds);
    }
    if (git_times.empty())
        return;
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        const size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    };
    const double git_median = median(git_times);
    const double our_median = median(our_times);
    state.counters["git_ms"] = git_median * 1000;
    state.counters["ours_ms"] = our_median * 1000;
    state.counters["ratio"] = our_median / git_median;
    state.counters["git_best_ms"] = *std::min_element(git_times.begin(), git_times.end()) * 1000;
    state.counters["ours_best_ms"] = *std::min_element(our_times.begin(), our_times.end()) * 1000;
    note_machine(state);
    fmt::print(stderr, "{}: ours {:.1f} ms, git {:.1f} ms (medians of {}, {} cores busy), ratio {:.2f}\n",
               name, our_median * 1000, git_median * 1000, git_times.size(), BusyCores::count(),
               our_median / git_median);
}

CommandRun measure_command(const std::vector<std::string>& argv, const std::string& directory) {
    const auto start = std::chrono::steady_clock::now();
    struct rusage usage {};
    if (run(argv, directory, true, &usage) != 0) {
        fmt::print(stderr, "{} failed\n", argv.front());
        std::abort();
    }
    // Linux counts the peak in kilobytes.
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            cpu_seconds_of(usage), static_cast<int64_t>(usage.ru_maxrss) * 1024};
}

double process_cpu_seconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpu_seconds_of(usage);
}

double time_command(const std::vector<std::string>& argv, const std::string& directory) {
    return measure_command(argv, directory).seconds;
}

double best_time_of(int runs, const std::vector<std::string>& argv, const std::string& directory) {
    double best = time_command(argv, directory);
    for (int i = 1; i < runs; ++i)
        best = std::min(best, time_command(argv, directory));
    return best;
}

ResidentMemory ResidentMemory::now() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    const auto bytes = [&](const char* key, int64_t& into) {
        if (line.rfind(key, 0) == 0)
            into = std::strtoll(line.c_str() + std::strlen(key), nullptr, 10) * 1024;
    };
    while (std::getline(status, line)) {
        bytes("VmHWM:", memory.peak);
        bytes("VmRSS:", memory.resident);
        bytes("RssAnon:", memory.anonymous);
        bytes("RssFile:", memory.files);
    }
    return memory;
}

void ResidentMemory::resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

ResidentSampler::ResidentSampler(int interval_ms) {
    ResidentMemory::resetPeak();
    const auto start = std::chrono::steady_clock::now();
    thread_ = std::thread([this, interval_ms, start] {
        const int64_t page = sysconf(_SC_PAGESIZE);
        const char* trace = std::getenv("TARN_BENCH_MEMORY_TRACE");
        const bool tracing = trace && *trace && *trace != '0';
        double traced_at = -1;
        while (running_.load(std::memory_order_relaxed)) {
            // statm: total size, resident pages, and the resident pages of mapped files.
            std::ifstream statm("/proc/self/statm");
            int64_t size = 0;
            int64_t resident = 0;
            int64_t files = 0;
            if (!(statm >> size >> resident >> files))
                break;
            const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (resident * page > sampled_peak_) {
                sampled_peak_ = resident * page;
                peak_at_ = at;
            }
            if (tracing && at >= traced_at + 0.05) {
                traced_at = at;
                fmt::print(stderr, "{:6.2f} s: resident {:7.1f} MB, files {:7.1f} MB\n", at,
                           double(resident * page) / 1048576.0, double(files * page) / 1048576.0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
        }
    });
}

ResidentSampler::~ResidentSampler() {
    stop();
}

void ResidentSampler::stop() {
    running_.store(false, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
}

int64_t ResidentSampler::peak() const {
    return std::max(sampled_peak_, ResidentMemory::now().peak);
}

} // namespace tarn::bench
