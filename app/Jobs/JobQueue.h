#pragma once

// Runs jobs on threads of its own and remembers them: the jobs running now and a log of the last 50
// logged jobs. Each owner of background work (a window, the blame and history windows, binary views) has
// its own queue. It posts one notification, when it schedules a job (Jobs/JobNotifications.h); the status
// bar and the activity window poll it while it has jobs to show.
//
// Jobs of one queue run in parallel, and a job never waits for a free thread: a job that blocks (a
// credential prompt may wait 120 s) must not hold up the others, so the queue starts another thread
// whenever all of its threads are busy. Idle threads end after a while.
//
// A job runs on a thread of its queue and may read process-wide objects (the user defaults, the log, the
// application object) that the end of main and the static destructors take away; its thread must be gone
// by then. So every queue belongs to a registry, and main ends the program's registry once the event loop
// has returned (Registry::endAll): running jobs are asked to cancel, which ends their child processes as
// any cancel does, jobs not yet started never start, and the call waits for every thread of the queues,
// joining them, up to a bound, so that a job that does not listen to its cancel cannot hold the program
// open.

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

    // The queues to end together (see above). Any thread.
    class Registry {
    public:
        // Longer than a canceled child process has before it is killed (two seconds), so that a job
        // waiting for its child ends within it.
        static constexpr std::chrono::milliseconds exitBound{5000};

        // The program's registry, that of create(); it lives until the process is gone.
        static Registry& shared();

        Registry() = default;
        Registry(const Registry&) = delete;
        Registry& operator=(const Registry&) = delete;

        // Ends every queue (JobQueue::end) and waits until all of their threads have ended, or until the
        // bound has passed; whether they all ended. Threads still running at the bound are named in the
        // log and left to the end of the process. A queue made afterwards is ended at once.
        bool endAll(std::chrono::milliseconds bound);
        bool ended() const;

    private:
        friend class JobQueue;
        void add(const std::shared_ptr<JobQueue>& queue);

        mutable std::mutex lock_;
        std::vector<std::weak_ptr<JobQueue>> queues_;
        bool ended_ = false;
    };

    // A queue is always shared: a scheduled job holds its queue until the job has run. It belongs to
    // registry (the program's own unless a test gives another).
    static std::shared_ptr<JobQueue> create();
    static std::shared_ptr<JobQueue> create(Registry& registry);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // How long a finished prominent job stays the active job, in whole seconds.
    int zombieDelaySeconds = 2;

    // Enters the job in the running list (and the log, when logged) and starts it on a thread of the queue.
    // Once the queue has ended the job is canceled instead and never runs.
    void schedule(const std::shared_ptr<Job>& job);

    // Ends the queue for good and returns at once: running jobs are canceled through their monitors, a job
    // that has not started yet ends without running, and no job is started afterwards.
    void end();
    bool ended() const;
    // After end: waits until every thread of the queue has ended (joined), or until deadline; whether
    // they all ended.
    bool waitForThreads(std::chrono::steady_clock::time_point deadline);

    // The first running job, in scheduling order, with exactly this name.
    std::shared_ptr<Job> runningJob(const QString& name) const;
    // The jobs scheduled and not yet finished, in scheduling order.
    std::vector<std::shared_ptr<Job>> runningJobs() const;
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
    bool ended_ = false;
};
