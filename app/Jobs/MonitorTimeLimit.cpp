/*
 * Runs the limit on a thread that sleeps until it is woken or times out; the destructor wakes and
 * joins it.
 */
#include "Jobs/MonitorTimeLimit.h"

#include "Jobs/JobMonitor.h"

MonitorTimeLimit::MonitorTimeLimit(std::shared_ptr<JobMonitor> monitor, std::chrono::milliseconds limit) {
    watch_ = std::thread([this, monitor = std::move(monitor), limit] {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return done_; }))
            return;
        expired_ = true;
        // Releasing the lock first lets expired() be called while the cancel is still running.
        lock.unlock();
        monitor->cancel();
    });
}

MonitorTimeLimit::~MonitorTimeLimit() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    watch_.join();
}

bool MonitorTimeLimit::expired() const {
    std::lock_guard lock(mutex_);
    return expired_;
}
