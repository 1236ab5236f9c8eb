/*
 * Carries a job from creation to its end: it takes an id and a fresh monitor, stamps its times as
 * the status changes, and gives up its action once, either to be run or to be dropped. One lock
 * per job guards status, times and action, while the const members are read without it. The action
 * itself runs outside that lock, so it may query its own job.
 */
#include "Jobs/Job.h"

#include "Jobs/RunningJob.h"

JobIdAllocator& JobIdAllocator::shared() {
    static JobIdAllocator allocator;
    return allocator;
}

int64_t JobIdAllocator::next() {
    std::lock_guard lock(lock_);
    // Ids are unique only within 100000 successive jobs: 99999 + 1 wraps to 0.
    counter_ = (counter_ + 1) % 100000;
    return counter_;
}

std::shared_ptr<Job> Job::create(QString name, Flags flags, Action action) {
    return std::make_shared<Job>(std::move(name), flags, std::move(action));
}

Job::Job(QString name, Flags flags, Action action)
    : id_(JobIdAllocator::shared().next())
    , name_(std::move(name))
    , flags_(flags)
    , action_(std::move(action))
    , monitor_(JobMonitor::create()) {}

Job::Status Job::status() const {
    std::lock_guard lock(updateLock_);
    return statusValue_;
}

void Job::setStatus(Status status) {
    std::lock_guard lock(updateLock_);
    if (status == statusValue_)
        return;
    // A job that goes from pending straight to finished gets a finish time but no start time.
    // Going back to pending clears neither.
    if (status == Status::running)
        startTimeValue_ = std::chrono::system_clock::now();
    else if (status == Status::finished)
        finishTimeValue_ = std::chrono::system_clock::now();
    statusValue_ = status;
}

std::optional<Job::Time> Job::startTime() const {
    std::lock_guard lock(updateLock_);
    return startTimeValue_;
}

std::optional<Job::Time> Job::finishTime() const {
    std::lock_guard lock(updateLock_);
    return finishTimeValue_;
}

namespace {

std::optional<QDateTime> dateOf(const std::optional<Job::Time>& time) {
    if (!time)
        return std::nullopt;
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

} // namespace

std::optional<QDateTime> Job::startDate() const {
    return dateOf(startTime());
}
std::optional<QDateTime> Job::finishDate() const {
    return dateOf(finishTime());
}

bool Job::hasAction() const {
    std::lock_guard lock(updateLock_);
    return static_cast<bool>(action_);
}

void Job::runAction() {
    Action action;
    {
        std::lock_guard lock(updateLock_);
        action = std::move(action_);
        // A moved-from std::function is left in an unspecified state; this assignment is what
        // makes hasAction() return false.
        action_ = nullptr;
    }
    if (action) {
        // Children that the action starts without a cancel action of their own end with the job's cancel.
        const RunningJob::Scope running(*monitor_);
        action(*monitor_);
    }
}

void Job::dropAction() {
    // Declared outside the locked block, so the captures are destroyed after the lock is released
    // and their destructors may call this job.
    Action action;
    {
        std::lock_guard lock(updateLock_);
        action = std::move(action_);
        action_ = nullptr;
    }
}
