#pragma once

// One named unit of background work: flags, an action, a status with start and finish times, a numeric
// id and the JobMonitor through which the action reports. Shared by the queue, its log and the views
// that show or cancel it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Jobs/JobMonitor.h"

// Hands out job ids: 1, 2, ... 99999, 0, 1, ...; safe from any thread.
class JobIdAllocator {
public:
    // The process-wide allocator that jobs take their ids from.
    static JobIdAllocator& shared();
    int64_t next();

private:
    std::mutex lock_;
    int64_t counter_ = 0;
};

class Job {
public:
    enum class Status : uint8_t {
        pending = 0,
        running = 1,
        finished = 2,
    };

    class Flags {
    public:
        using RawValue = uint8_t;

        // Entered in the queue's log of the last 50 jobs; only logged jobs can be shown or be active.
        static const Flags logged;
        // Can become the window's active job, shown in the status bar.
        static const Flags showInStatus;
        // Chosen as active job as soon as it runs, and kept briefly after it finished with a message.
        static const Flags prominent;
        // Automatic work, listed under "Background".
        static const Flags background;

        constexpr Flags() = default;
        constexpr explicit Flags(RawValue rawValue)
            : rawValue_(rawValue) {}
        // The union of the flags listed.
        constexpr Flags(std::initializer_list<Flags> flags) {
            for (Flags flag : flags)
                rawValue_ |= flag.rawValue_;
        }

        constexpr RawValue rawValue() const { return rawValue_; }
        constexpr bool isEmpty() const { return rawValue_ == 0; }
        constexpr bool contains(Flags other) const {
            return (rawValue_ & other.rawValue_) == other.rawValue_;
        }
        constexpr bool isSubset(Flags of) const { return (rawValue_ & ~of.rawValue_) == 0; }
        constexpr bool isDisjoint(Flags with) const { return (rawValue_ & with.rawValue_) == 0; }
        constexpr Flags unionWith(Flags other) const { return Flags(rawValue_ | other.rawValue_); }
        constexpr Flags intersection(Flags other) const { return Flags(rawValue_ & other.rawValue_); }
        constexpr Flags symmetricDifference(Flags other) const { return Flags(rawValue_ ^ other.rawValue_); }
        constexpr void insert(Flags other) { rawValue_ |= other.rawValue_; }
        constexpr void remove(Flags other) { rawValue_ &= static_cast<RawValue>(~other.rawValue_); }

        friend constexpr Flags operator|(Flags a, Flags b) { return a.unionWith(b); }
        friend constexpr Flags operator&(Flags a, Flags b) { return a.intersection(b); }
        friend constexpr Flags operator^(Flags a, Flags b) { return a.symmetricDifference(b); }
        friend constexpr bool operator==(Flags, Flags) = default;

    private:
        RawValue rawValue_ = 0;
    };

    using Action = std::function<void(JobMonitor& monitor)>;
    using Time = std::chrono::system_clock::time_point;

    // Takes the next id; the job is pending with a new monitor.
    static std::shared_ptr<Job> create(QString name, Flags flags, Action action);
    Job(QString name, Flags flags, Action action);
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    int64_t id() const { return id_; }
    const QString& name() const { return name_; }
    Flags flags() const { return flags_; }
    JobMonitor& monitor() const { return *monitor_; }
    const std::shared_ptr<JobMonitor>& sharedMonitor() const { return monitor_; }

    Status status() const;
    // Moving to running records the start time, to finished the finish time; setting the status it
    // already has changes nothing.
    void setStatus(Status status);
    std::optional<Time> startTime() const;
    std::optional<Time> finishTime() const;
    std::optional<QDateTime> startDate() const;
    std::optional<QDateTime> finishDate() const;

    bool hasAction() const;
    // Runs the action once with the monitor and releases it (and what it captured) right after; later
    // calls do nothing. Called by the queue.
    void runAction();
    // Releases the action (and what it captured) without running it: the job will never run. Called by
    // the queue.
    void dropAction();

private:
    mutable std::mutex updateLock_;
    const int64_t id_;
    const QString name_;
    const Flags flags_;
    Action action_;
    const std::shared_ptr<JobMonitor> monitor_;
    Status statusValue_ = Status::pending;
    std::optional<Time> startTimeValue_;
    std::optional<Time> finishTimeValue_;
};

inline constexpr Job::Flags Job::Flags::logged{1};
inline constexpr Job::Flags Job::Flags::showInStatus{2};
inline constexpr Job::Flags Job::Flags::prominent{4};
inline constexpr Job::Flags Job::Flags::background{8};
