/*
 * Measures elapsed time on a steady clock and formats it for the log; both logging methods judge
 * the main thread by where they are called, not by where the timing began.
 */
#include "Extensions/Stopwatch.h"

#include "Platform/Log.h"
#include "Platform/MainThread.h"

int64_t Stopwatch::elapsedMilliseconds() const {
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count();
    // The cast drops the fraction: 1,999,999 ns gives 1.
    return static_cast<int64_t>(static_cast<double>(nanoseconds) / 1'000'000.0);
}

bool Stopwatch::isSlow(int64_t milliseconds, bool onMainThread) {
    return milliseconds >= (onMainThread ? 200 : 2000);
}

QString Stopwatch::format(int64_t milliseconds, const QString& target, bool onMainThread) {
    // arg() runs before the target is appended, so a "%1" inside the target stays as it is. A
    // count of five or more digits widens the column instead of being cut.
    return (onMainThread ? QStringLiteral("*") : QStringLiteral(" ")) +
           QStringLiteral("%1 ").arg(milliseconds, 4, 10, QLatin1Char(' ')) + target;
}

QString Stopwatch::format(int64_t milliseconds, const QString& target) {
    return format(milliseconds, target, false);
}

void Stopwatch::traceElapsedTime() const {
    const int64_t milliseconds = elapsedMilliseconds();
    const bool onMain = isMainThread();
    if (isSlow(milliseconds, onMain))
        TARN_LOG_DEBUG("{}", format(milliseconds, target_, onMain));
}

void Stopwatch::logElapsed() const {
    const int64_t milliseconds = elapsedMilliseconds();
    TARN_LOG_INFO("{}", format(milliseconds, target_, isMainThread()));
}
