#pragma once

// A time limit for a child process that runs under a JobMonitor: while a MonitorTimeLimit lives, a watch
// thread cancels the monitor once the limit has passed, which ends the child the way a user's cancel
// would. Destroying it before then stops the watch without touching the monitor.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class JobMonitor;

class MonitorTimeLimit {
public:
    MonitorTimeLimit(std::shared_ptr<JobMonitor> monitor, std::chrono::milliseconds limit);
    ~MonitorTimeLimit();
    MonitorTimeLimit(const MonitorTimeLimit&) = delete;
    MonitorTimeLimit& operator=(const MonitorTimeLimit&) = delete;

    // Whether the limit passed and the monitor was canceled for it.
    bool expired() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool expired_ = false;
    std::thread watch_;
};
