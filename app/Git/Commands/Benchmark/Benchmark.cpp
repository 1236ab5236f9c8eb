/*
 * Times six ways of reading one repository and turns the timings into a text report and a score.
 * performBenchmark keeps one Context for the whole run; each section passes an operation to
 * measure, which repeats it, advances the shared step counter, feeds the monitor and the callback,
 * and returns an average that is stored in the section's slot. Sections run one after another, and
 * the first error or cancel ends the run with no result. The commit store and the references
 * needed by later sections are prepared between sections, outside the timing. The summary needs
 * the averages, so it comes last.
 */
#include "Git/Commands/Benchmark/Benchmark.h"

#include <chrono>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/Commands/Repository/GetHeadShaGitCommand.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Utils/StringUtilities.h"

namespace Benchmark {

namespace {

// Three decimals show a single timing exactly, since measure cuts timings to whole milliseconds;
// averages are rounded to them.
QString seconds(double value) {
    return QString::asprintf("%.3f", value);
}

// Both commit sections call this inside their timed operation, so the setting is read again at
// each iteration.
bool topologicalOrder(const UserDefaults& defaults) {
    return defaults.value(Settings::useTopologicalCommitOrder);
}

// Drops the value of a read so that results of different types fit Operation; an error passes
// through.
template <typename T> GitResult<> succeeded(const GitResult<T>& result) {
    if (!result)
        return gitFailure(result.error());
    return {};
}

} // namespace

// performBenchmark calls this after every section has stored its average, so the zero fallbacks
// matter only for a partly filled Context.
double Context::totalTime() const {
    return systemLatency.value_or(0) + status.value_or(0) + references.value_or(0) + revisions.value_or(0);
}

BenchmarkResult Context::makeResult() const {
    // The values are matched to BenchmarkResult's fields by position. Several neighbours have the
    // same type, so swapping two of them would still compile; keep this order in step with the
    // struct.
    return {kTotalSteps, currentStep, systemLatency, status, statusBt,
            references,  revisions,   revisionsBt,   score,  benchmarkLog};
}

void Context::log(const QString& line) {
    benchmarkLog += line + QLatin1Char('\n');
    // A Context without a monitor still collects its report, so measure also works outside a job.
    if (monitor)
        monitor->appendOutput(line + QLatin1Char('\n'));
}

// For {5, 9, 1, 4, 2} the 1 is replaced by the last value, giving {5, 9, 2, 4}; then the 9 is
// replaced by the 4, leaving {5, 4, 2}.
Trimmed dropFastestAndSlowest(std::vector<double> values) {
    Trimmed trimmed;
    const auto swapRemove = [&values](bool smallest) {
        // Starts from the first value, so the list must not be empty. The strict comparisons below
        // keep the first of several equal extremes.
        size_t best = 0;
        for (size_t index = 1; index < values.size(); ++index)
            if (smallest ? values[index] < values[best] : values[index] > values[best])
                best = index;
        const double value = values[best];
        values[best] = values.back();
        values.pop_back();
        return value;
    };
    // Both removals need a value to take. With fewer than two, minimum and maximum stay 0 and
    // remaining holds the input unchanged.
    if (values.size() >= 2) {
        trimmed.minimum = swapRemove(true);
        trimmed.maximum = swapRemove(false);
    }
    trimmed.remaining = std::move(values);
    return trimmed;
}

QString measurementsLine(const Trimmed& trimmed) {
    QStringList remaining;
    for (const double value : trimmed.remaining)
        remaining.push_back(seconds(value));
    return QStringLiteral("  Measurements (s): *") + seconds(trimmed.maximum) + QStringLiteral(", ") +
           remaining.join(QStringLiteral(", ")) + QStringLiteral(", *") + seconds(trimmed.minimum);
}

QString averageLine(double average) {
    return QStringLiteral("  Avg: ") + seconds(average) + QStringLiteral("s");
}

// A total of 0.5 gives an average of 0.1 and a score of 100. The score is computed from the
// unrounded average, so it can differ slightly from 10 divided by the printed one.
QStringList summaryLines(double total, double* score) {
    // Five, although four values make the total: reports have always been computed so.
    const double average = total / 5.0;
    const double value = 10 / average;
    if (score)
        *score = value;
    return {QStringLiteral("Total time: ") + seconds(total) + QStringLiteral("s"),
            QStringLiteral("Avg test time: ") + seconds(average) + QStringLiteral("s"),
            QStringLiteral("Score = 10 / ") + seconds(average) + QStringLiteral(": ") + seconds(value)};
}

// Rounds to whole percents: step 1 of 42 is 2.38 and shows as 2%.
QString progressMessage(double progress) {
    return QStringLiteral("Benchmarking... ") + QString::asprintf("%.0f", progress) + QStringLiteral("%");
}

// The -z option ends entries with a NUL character, which the status section splits at.
// --no-optional-locks keeps git from taking the index lock just to refresh the index while it is
// being timed.
QStringList statusArguments(bool hideUntrackedFiles) {
    return {QStringLiteral("--no-optional-locks"), QStringLiteral("status"), QStringLiteral("--porcelain"),
            QStringLiteral("-z"),
            hideUntrackedFiles ? QStringLiteral("--untracked-files=no")
                               : QStringLiteral("--untracked-files=all")};
}

// The hashes in the format have no separator between commit and parents, which is enough here
// because the lines are collected but not parsed. The closing "--" makes git read HEAD as a
// revision even if a file has that name.
QStringList logArguments(bool topological) {
    return {QStringLiteral("log"),
            QStringLiteral("HEAD"),
            QStringLiteral("--branches"),
            QStringLiteral("--remotes"),
            QStringLiteral("--tags"),
            QStringLiteral("--max-count=") + QString::number(10000),
            QStringLiteral("--no-show-signature"),
            topological ? QStringLiteral("--topo-order") : QStringLiteral("--date-order"),
            QStringLiteral("--pretty=format:%H%P"),
            QStringLiteral("--")};
}

int64_t pageCount(int64_t maxCommitCount) {
    return CommitPageLoading::batchCount(maxCommitCount);
}

GitResult<double> measure(const QString& title, Context& context, const Operation& operation) {
    // The counter is 0 only until the first iteration of the run succeeds, so it also tells
    // whether this is the first section.
    if (context.currentStep != 0)
        context.log(QString());
    context.log(title);
    std::vector<double> measurements;
    for (int64_t iteration = 0; iteration < kIterations; ++iteration) {
        // A steady clock is not moved by changes of the system time during an iteration.
        const auto start = std::chrono::steady_clock::now();
        const GitResult<> outcome = operation();
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
        // The cast cuts off the fraction: 12.9 ms counts as 12 and is stored as 0.012, and
        // anything below one millisecond counts as 0.
        const auto milliseconds = static_cast<int64_t>(static_cast<double>(nanoseconds.count()) / 1000000.0);
        const double measurement = static_cast<double>(milliseconds) / 1000.0;
        // A cancel wins over whatever the operation answered.
        if (context.monitor && context.monitor->state() == JobMonitorState::canceled)
            return gitFailure(ResultError::canceled());
        if (!outcome)
            return gitFailure(outcome.error());
        // Only successful iterations advance the counter, which runs on across sections: the last
        // iteration of the third section makes it 21, which is 50 percent.
        context.currentStep += 1;
        measurements.push_back(measurement);
        const double progress =
            static_cast<double>(context.currentStep) * 100.0 / static_cast<double>(kTotalSteps);
        if (context.monitor)
            context.monitor->update(progress, progressMessage(progress), JobMonitorState::inProgress);
        // The running section's slot is still empty in this snapshot, because its average is
        // stored only after measure returns.
        if (context.callback)
            context.callback(context.makeResult());
    }
    const Trimmed trimmed = dropFastestAndSlowest(std::move(measurements));
    context.log(measurementsLine(trimmed));
    double sum = 0;
    for (const double value : trimmed.remaining)
        sum += value;
    // Seven iterations less the two dropped leave five values, so the divisor is not zero.
    // Lowering kIterations to 2 would break that.
    const double average = sum / static_cast<double>(trimmed.remaining.size());
    context.log(averageLine(average));
    return average;
}

GitResult<BenchmarkResult> performBenchmark(const GitModule& gitModule, bool hideUntrackedFiles,
                                            JobMonitor& monitor, const Callback& callback,
                                            UserDefaults& defaults) {
    // Checked before anything is logged or timed, so a refused module leaves the monitor
    // untouched.
    if (!isOpenedThroughLibrary(gitModule))
        return gitFailure(ResultError::unsupported());
    Context context;
    context.callback = callback;
    context.monitor = &monitor;
    const EnvPathMode envPathMode = envPathModeFromDefaults(defaults);

    // Runs one section and stores its average; false ends the run with the section's error.
    std::optional<ResultError> failure;
    // Runs the operation before it returns, which is why the operations below may capture locals
    // by reference. failure is set whenever the answer is false, so callers may dereference it
    // then.
    const auto section = [&](const QString& title, std::optional<double>& slot, const Operation& operation) {
        GitResult<double> average = measure(title, context, operation);
        if (!average) {
            failure = average.error();
            return false;
        }
        // Stored before the second callback, so that this snapshot carries the new average; its
        // step number is the same as in the section's last iteration.
        slot = *average;
        if (context.callback)
            context.callback(context.makeResult());
        return true;
    };

    if (!section(QStringLiteral("System latency:"), context.systemLatency,
                 [&] { return succeeded(GetHeadShaGitCommand::execute(gitModule)); }))
        return gitFailure(*failure);

    const GetChangedFilesGitCommand statusReader;
    if (!section(QStringLiteral("Reading changed files:"), context.status, [&]() -> GitResult<> {
            const GitResponse response =
                gitRequest(gitModule, statusArguments(hideUntrackedFiles)).execute(false);
            if (!response)
                return response.error().toResult();
            // Splitting, parsing and building the collection belong to the timed work, although
            // the collection is then discarded.
            const auto parsed =
                statusReader.parseLines(Strings::components(response->stdOut, QString(QChar(0)), true), {});
            const GetChangedFilesGitCommand::ChangedFilesCollection collection(parsed.first, parsed.second);
            return {};
        }))
        return gitFailure(*failure);

    if (!section(QStringLiteral("Reading changed files bt:"), context.statusBt, [&] {
            return succeeded(statusReader.readWithLibrary(gitModule, hideUntrackedFiles, false, nullptr));
        }))
        return gitFailure(*failure);

    // Not timed; released at every exit from here on.
    const CommitStore commitStore(gitModule);

    if (!section(QStringLiteral("Reading branches and tags:"), context.references, [&] {
            return succeeded(GetReferencesGitCommand::executeOld(gitModule, false, commitStore));
        }))
        return gitFailure(*failure);

    if (!section(QStringLiteral("Reading commits:"), context.revisions, [&]() -> GitResult<> {
            const GitRequest request = gitRequest(gitModule, logArguments(topologicalOrder(defaults)));
            std::vector<QString> lines;
            // Matches the --max-count of logArguments, so the list does not have to grow while it
            // is being timed.
            lines.reserve(10000);
            const ExecuteWithCallbackResponse response = request.executeWithCallbackBt(
                envPathMode,
                [&lines](const QString& line) {
                    // With this pretty format git puts line feeds between commits and none after
                    // the last, so the feed is removed only where there is one.
                    lines.push_back(line.endsWith(QLatin1Char('\n')) ? line.chopped(1) : line);
                },
                [](const QString&) {}, monitor);
            // The monitor is handed to the read itself in both commit sections. The earlier
            // sections do not pass it on, so there measure notices a cancel after the iteration.
            if (!response)
                return response.error().toResult();
            return {};
        }))
        return gitFailure(*failure);

    // The references of the library's walk, not timed.
    const GitResult<std::shared_ptr<const GitConfig>> gitConfig = readGitConfig(gitModule.gitConfigUrl());
    if (!gitConfig)
        return gitFailure(gitConfig.error());
    // Feeds the walk below with references and the head; the timed reference section discards its
    // own result.
    const GitResult<std::shared_ptr<const ReferenceStorage>> storage =
        GetReferencesGitCommand::execute(gitModule, **gitConfig, false, commitStore);
    if (!storage)
        return gitFailure(storage.error());

    if (!section(QStringLiteral("Reading commits bt:"), context.revisionsBt, [&]() -> GitResult<> {
            // Created anew in each iteration, so its setup is part of the measured time.
            const auto iterator = CreateCommitIteratorGitCommand::execute(
                gitModule, **storage, topologicalOrder(defaults), false, commitStore, monitor);
            if (!iterator)
                return gitFailure(iterator.error());
            // Stays empty when the storage has no head.
            std::vector<OidHandle> targets;
            if (const std::optional<OidHandle> head = (*storage)->headOidHandle())
                targets.push_back(*head);
            const int64_t pages = pageCount(CommitPageLoading::maxCommitCount(defaults));
            return succeeded(CommitPageLoading::fetch(**iterator, static_cast<uint64_t>(pages), targets,
                                                      commitStore, monitor));
        }))
        return gitFailure(*failure);

    context.log(QString());
    double score = 0;
    // summaryLines runs once, before the first pass of the loop, so score is already set when the
    // lines are logged.
    for (const QString& line : summaryLines(context.totalTime(), &score))
        context.log(line);
    // The callback is not called again after this, so the score reaches the caller through the
    // returned result.
    context.score = score;
    // Progress ends at exactly 100; the progress action is not told of it.
    monitor.setSucceeded(QStringLiteral("Score: ") + QString::asprintf("%.1f", score));
    return context.makeResult();
}

} // namespace Benchmark
