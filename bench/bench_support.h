#pragma once

// What the benchmarks share: the synthetic repositories of bench/make-repo, made once per build folder,
// timing of the git commands they are compared with, and the process's memory as the kernel counts it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace tarn::bench {

// The repository bench/make-repo makes for these arguments, made on first use and kept under the build
// folder, or in the folder TARN_BENCH_CACHE names (so that a large one outlives the build folder).
// TARN_BENCH_REPO, when set, names a repository to use instead.
std::string synthetic_repository(int commits, int files, double merge_rate);

// Git's own repository, for the benchmarks of a real history and tree (85,000 commits, a thousand
// references, 4,800 files in a wide top folder, one large pack): a clone named by TARN_BENCH_GIT_REPOSITORY,
// with a commit-graph (`git commit-graph write --reachable`) and its index settled (`git status` run
// twice). Nothing when the variable is not set or names no repository: the benchmarks on it are then not
// registered at all, so that a run without a clone (CI has none) lists none of them.
std::optional<std::string> git_repository();

// Registers a benchmark on git's own repository, when there is one (see git_repository), with one round
// per iteration (rounds_beside_git).
void register_on_git_repository(const char* name,
                                std::function<void(benchmark::State&, const std::string&)> run,
                                int rounds = 7);

// Other programs on the machine, as a shared desktop or CI runner has them: TARN_BENCH_BUSY_CORES=N keeps N
// processes spinning on the processor while a BusyCores lives (one round of a benchmark: git's run and ours,
// or one opening of a window), and stops them between rounds. The processes are this program again, made on
// first use and ended with it; without the variable, or with 0, nothing spins.
class BusyCores {
public:
    BusyCores();
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    // How many processes spin while one lives: TARN_BENCH_BUSY_CORES.
    static int count();
};

// What the machine was doing: the processes kept spinning ("busy_cores") and the load average of the last
// minute ("load"), as counters of state.
void note_machine(benchmark::State& state);

// One round per iteration of state: git's command in directory, then ours, so that in every round both see
// the same machine (with BusyCores kept busy through the round), after one untimed run of each to warm the
// caches. Ours answers false when the library
// call failed, which ends the benchmark with an error. Reports the medians of the rounds as git_ms and
// ours_ms, ours divided by git's as ratio (below 1 is faster), and the best of each.
void rounds_beside_git(benchmark::State& state, const char* name, const std::vector<std::string>& git,
                       const std::string& directory, const std::function<bool()>& ours);

// One run of a command: its wall-clock seconds, the processor time of all its threads (user and system),
// and the peak resident memory of the process, in bytes.
struct CommandRun {
    double seconds = 0;
    double cpu_seconds = 0;
    int64_t peak_bytes = 0;
};

// The processor time this process has used so far, all its threads, user and system.
double process_cpu_seconds();

// One run of a command in a directory, its output thrown away; aborts when it fails.
CommandRun measure_command(const std::vector<std::string>& argv, const std::string& directory);

// Wall-clock seconds of one run of a command in a directory, its output thrown away; aborts when it fails.
double time_command(const std::vector<std::string>& argv, const std::string& directory);

// The best of several runs: the least disturbed by other work on the machine.
double best_time_of(int runs, const std::vector<std::string>& argv, const std::string& directory);

// The process's resident memory now and at its peak, in bytes, from /proc/self/status: anonymous memory
// (the heap, stacks) apart from mapped files (pack files, libraries), whose pages the kernel can drop.
struct ResidentMemory {
    int64_t peak = 0;
    int64_t resident = 0;
    int64_t anonymous = 0;
    int64_t files = 0;

    static ResidentMemory now();
    // Starts a new peak from the resident size of now, so that each run reports its own.
    static void resetPeak();
};

// The process's resident size sampled by a thread of its own every few milliseconds from /proc/self/statm,
// from construction until stop(): the peak of a span of work, short spikes included (with the kernel's own
// peak, VmHWM, reset at the start, for what falls between two samples), and when it was reached.
// TARN_BENCH_MEMORY_TRACE=1 prints the resident size, and the share of mapped files, every 50 ms.
class ResidentSampler {
public:
    explicit ResidentSampler(int interval_ms = 5);
    ~ResidentSampler();
    ResidentSampler(const ResidentSampler&) = delete;
    ResidentSampler& operator=(const ResidentSampler&) = delete;

    void stop();
    // The largest resident size seen, in bytes; read after stop().
    int64_t peak() const;
    // Seconds from construction to the sample of the peak.
    double peak_at() const { return peak_at_; }

private:
    std::atomic<bool> running_{true};
    int64_t sampled_peak_ = 0;
    double peak_at_ = 0;
    std::thread thread_;
};

} // namespace tarn::bench
