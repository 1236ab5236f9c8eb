#pragma once

// Times one step (a library call, a git run, a refresh) and writes how long it took to the log, so that
// slow steps show up in users' logs. A value; each timed step owns its own.

#include <chrono>
#include <cstdint>

#include <QString>

class Stopwatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit Stopwatch(QString target)
        : start_(Clock::now())
        , target_(std::move(target)) {}
    Stopwatch(QString target, Clock::time_point start)
        : start_(start)
        , target_(std::move(target)) {}

    const QString& target() const { return target_; }
    Clock::time_point start() const { return start_; }

    // Whole milliseconds since the start, truncated.
    int64_t elapsedMilliseconds() const;

    // A debug line, only for a slow step: 200 ms or more on the main thread, 2,000 ms or more elsewhere.
    void traceElapsedTime() const;
    // An info line, always.
    void logElapsed() const;

    static bool isSlow(int64_t milliseconds, bool onMainThread);
    // "*" on the main thread, else a space; the milliseconds right-aligned in four columns; a space; the
    // target.
    static QString format(int64_t milliseconds, const QString& target, bool onMainThread);
    // The same for a count measured elsewhere, with the blank marker.
    static QString format(int64_t milliseconds, const QString& target);

private:
    Clock::time_point start_;
    QString target_;
};
