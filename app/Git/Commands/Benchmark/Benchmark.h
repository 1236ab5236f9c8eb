#pragma once

// The benchmark of how fast this machine reads one repository: six sections, each timing one read seven
// times at whole-millisecond resolution (the start of a git process, the status through git and through
// the library, the references through git, the commit list through git and through the library). Of a
// section's seven timings the fastest and the slowest are dropped and the other five averaged. The
// averages of the four git sections make the total; the score is 10 divided by the total over 5.0. The
// run writes a plain-text report (also into the job's output) and reports every step through the job's
// monitor, ending at exactly 100. A cancel of the monitor ends it as canceled after the iteration that is
// running. Runs on the job's thread.
//
// Two of the report's oddities are kept because users compare reports with each other: the average is
// the total of four values divided by five, and the values between the stars of a measurements line are
// in the order the two swap-removals leave them, not in run order.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class UserDefaults;

// A snapshot of a run.
struct BenchmarkResult {
    int64_t steps = 42;
    int64_t currentStep = 0;
    std::optional<double> systemLatency;
    std::optional<double> status;
    std::optional<double> statusBt;
    std::optional<double> references;
    std::optional<double> revisions;
    std::optional<double> revisionsBt;
    std::optional<double> score;
    // The report so far; a result made by a run always has one.
    std::optional<QString> benchmarkLog;
};

namespace Benchmark {

inline constexpr int64_t kIterations = 7;
inline constexpr int64_t kTotalSteps = 42;

using Callback = std::function<void(const BenchmarkResult&)>;
// One timed operation; its success value is not used.
using Operation = std::function<GitResult<>()>;

// The state of one run.
struct Context {
    int64_t currentStep = 0;
    std::optional<double> systemLatency;
    std::optional<double> status;
    std::optional<double> statusBt;
    std::optional<double> references;
    std::optional<double> revisions;
    std::optional<double> revisionsBt;
    std::optional<double> score;
    Callback callback;
    QString benchmarkLog;
    JobMonitor* monitor = nullptr;

    // The four git sections, an empty value counting as 0; the library sections are not part of it.
    double totalTime() const;
    BenchmarkResult makeResult() const;
    // Appends line and "\n" to the report and to the monitor's output.
    void log(const QString& line);
};

// One section's timings after the fastest and the slowest are gone: the first minimum and then the first
// maximum are removed by moving the last value into their place.
struct Trimmed {
    double minimum = 0;
    double maximum = 0;
    std::vector<double> remaining;
};
Trimmed dropFastestAndSlowest(std::vector<double> measurements);
// "  Measurements (s): *max, v, v, v, v, v, *min" with three decimals.
QString measurementsLine(const Trimmed& trimmed);
// "  Avg: 0.013s".
QString averageLine(double average);
// The three summary lines for a total, and the score: "Total time: …s", "Avg test time: …s",
// "Score = 10 / avg: score".
QStringList summaryLines(double total, double* score = nullptr);
// "Benchmarking... 2%".
QString progressMessage(double progress);

// The arguments of the timed git runs.
QStringList statusArguments(bool hideUntrackedFiles);
QStringList logArguments(bool topologicalOrder);
// The pages of the library's commit walk: (maxCommitCount - 1) / 10000 + 1, at least 1.
int64_t pageCount(int64_t maxCommitCount);

// Runs one section: logs its title (after an empty line unless it is the first), times operation seven
// times, logs the measurements and the average and gives the average.
GitResult<double> measure(const QString& title, Context& context, const Operation& operation);

// The whole run; defaults gives "useTopologicalCommitOrder" and "maxCommitCount". The module must have
// been opened through the library.
GitResult<BenchmarkResult> performBenchmark(const GitModule& gitModule, bool hideUntrackedFiles,
                                            JobMonitor& monitor, const Callback& callback,
                                            UserDefaults& defaults);

} // namespace Benchmark
