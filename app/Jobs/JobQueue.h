#pragma once

// Runs jobs on threads of its own and remembers them: the jobs running now and a log of the last 50
// logged jobs. Each owner of background work (a window, the blame and history windows, binary views) has
// its own queue. It posts one notification, when it schedules a job (Jobs/JobNotifications.h); the status
// bar and the activity window poll it while it has jobs to show.
//
// Jobs of one queue run in parallel, and a job never waits for a free thread: a job that blocks (a
// credential prompt may wait 120 s) must not hold up the others, so the queue starts another thread
// whenever all of its threads are busy. Idle threads end after a while.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Jobs/CircularArray.h"
#include "Jobs/Job.h"

class JobQueue : public std::enable_shared_from_this<JobQueue> {
public:
    static constexpr size_t jobLogSize = 50;

    // A queue is always shared: a scheduled job holds its queue until the job has run.
    static std::shared_ptr<JobQueue> create();
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // How long a finished prominent job stays the active job, in whole seconds.
    int zombieDelaySeconds = 2;

    // Enters the job in the running list (and the log, when logged) and starts it on a thread of the queue.
    void schedule(const std::shared_ptr<Job>& job);

    // The first running job, in scheduling order, with exactly this name.
    std::shared_ptr<Job> runningJob(const QString& name) const;
    bool hasRunningJobs() const;
    // Logged jobs for which predicate is true, newest first.
    std::vector<std::shared_ptr<Job>> loggedJobs(const std::function<bool(const Job&)>& predicate) const;
    // The job that the status bar shows, if any.
    std::shared_ptr<Job> activeJob() const;
    std::shared_ptr<Job> activeJob(Job::Time now) const;
    // Raised when a logged job is scheduled and when any job leaves the running list; wraps around.
    uint32_t jobLogVersion() const { return jobLogVersion_.load(); }

    // Threads that the queue holds now, busy or idle.
    size_t threadCount() const;

private:
    class Workers;

    JobQueue();
    void run(const std::shared_ptr<Job>& job);

    mutable std::mutex updateLock_;
    std::vector<std::shared_ptr<Job>> runningJobs_;
    CircularArray<std::shared_ptr<Job>> jobLog_{jobLogSize};
    std::atomic<uint32_t> jobLogVersion_{0};
    std::shared_ptr<Workers> workers_;
};
