#include "Jobs/JobQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <system_error>
#include <thread>

#include <QStringList>

#include "Jobs/JobNotifications.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/ProcessMemory.h"

// The queue's threads. Each thread shares ownership of this object, so the queue may be released on one of
// its own threads (by the last job that held it) without waiting for itself. A thread that ends joins the
// threads that ended before it, and the last one is joined by the end of the program (waitForThreads) or
// let go when this object goes; nobody ever waits for a thread that is still working.
// New threads are started by a starter thread of the queue's own, not by the caller: starting a thread
// maps its stack, which can wait for milliseconds while other threads read mapped files, and the caller is
// usually the main thread, in the middle of painting.
class JobQueue::Workers : public std::enable_shared_from_this<JobQueue::Workers> {
public:
    static constexpr std::chrono::seconds idleTimeout{10};

    ~Workers() {
        // Every thread still known has finished its work (a working thread holds this object); the one
        // that releases it may be among them and cannot join itself.
        for (std::thread& thread : finished_)
            thread.detach();
    }

    // False once the workers have shut down: the task is not taken.
    bool post(std::function<void()> task) {
        std::unique_lock lock(mutex_);
        if (stopping_)
            return false;
        tasks_.push_back(std::move(task));
        // Every pending task needs a thread of its own: wake an idle one, or have one started.
        if (waiting_ >= tasks_.size()) {
            lock.unlock();
            wake_.notify_one();
            return true;
        }
        ++threads_;
        ++threadsToStart_;
        if (starterRunning_) {
            lock.unlock();
            startWake_.notify_one();
            return true;
        }
        starterRunning_ = true;
        lock.unlock();
        if (!startThread(&Workers::startThreads)) {
            lock.lock();
            starterRunning_ = false;
            lock.unlock();
            // Without a starter the caller starts the thread itself.
            startWorkers();
        }
        return true;
    }

    // Takes no more tasks; the tasks taken still run, and idle threads end.
    void shutDown() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        startWake_.notify_all();
    }

    size_t threadCount() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    // Waits until no thread of the workers runs any more, or until deadline, and joins the threads that
    // have ended; whether none runs. Meant for after shutDown: otherwise idle threads stay a while.
    bool waitForThreads(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(threadsLock_);
        const bool allEnded = threadEnded_.wait_until(lock, deadline, [&] { return running_.empty(); });
        std::vector<std::thread> ended = std::move(finished_);
        finished_.clear();
        lock.unlock();
        for (std::thread& thread : ended)
            thread.join();
        return allEnded;
    }

private:
    // Starts a thread running body on these workers; false when the system refuses one.
    bool startThread(void (Workers::*body)()) {
        try {
            // Under the lock: the thread cannot report its end before it is entered as running.
            std::lock_guard lock(threadsLock_);
            std::thread thread([self = shared_from_this(), body] {
                (self.get()->*body)();
                self->threadDidEnd();
            });
            const std::thread::id id = thread.get_id();
            running_.emplace(id, std::move(thread));
            return true;
        } catch (const std::system_error& error) {
            TARN_LOG_ERROR("cannot start a job thread ({} running): {}", threadCount(), error.what());
            return false;
        }
    }

    // The last step of a thread: it moves to the ended threads and joins those that ended before it,
    // which have nothing left to do but return.
    void threadDidEnd() {
        std::vector<std::thread> earlier;
        {
            std::lock_guard lock(threadsLock_);
            earlier = std::move(finished_);
            finished_.clear();
            auto node = running_.extract(std::this_thread::get_id());
            if (!node.empty())
                finished_.push_back(std::move(node.mapped()));
            threadEnded_.notify_all();
        }
        for (std::thread& thread : earlier)
            thread.join();
    }

    // Starts the threads that post asked for; a thread that cannot be started leaves its task queued for
    // the next thread that becomes free.
    void startWorkers() {
        std::unique_lock lock(mutex_);
        while (threadsToStart_ > 0) {
            --threadsToStart_;
            lock.unlock();
            const bool started = startThread(&Workers::work);
            lock.lock();
            if (!started)
                --threads_;
        }
    }

    // The starter: starts threads as post asks for them, until the queue shuts down.
    void startThreads() {
        std::unique_lock lock(mutex_);
        while (true) {
            startWake_.wait(lock, [&] { return threadsToStart_ > 0 || stopping_; });
            if (threadsToStart_ == 0)
                break;
            lock.unlock();
            startWorkers();
            lock.lock();
        }
        starterRunning_ = false;
    }

    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            if (tasks_.empty()) {
                if (stopping_)
                    break;
                ++waiting_;
                const bool hasTask =
                    wake_.wait_for(lock, idleTimeout, [&] { return !tasks_.empty() || stopping_; });
                --waiting_;
                if (!hasTask || tasks_.empty())
                    break;
            }
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            // Release what the task held (the job, the queue) before taking the lock again.
            task = nullptr;
            lock.lock();
        }
        --threads_;
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable startWake_;
    std::deque<std::function<void()>> tasks_;
    size_t waiting_ = 0;
    // Counts the threads started and those asked of the starter.
    size_t threads_ = 0;
    size_t threadsToStart_ = 0;
    bool starterRunning_ = false;
    bool stopping_ = false;

    // The threads, apart from the tasks' lock: starting a thread takes a while, and post must not wait.
    std::mutex threadsLock_;
    std::condition_variable threadEnded_;
    std::map<std::thread::id, std::thread> running_;
    std::vector<std::thread> finished_;
};

std::shared_ptr<JobQueue> JobQueue::create() {
    return create(Registry::shared());
}

std::shared_ptr<JobQueue> JobQueue::create(Registry& registry) {
    auto queue = std::shared_ptr<JobQueue>(new JobQueue());
    registry.add(queue);
    return queue;
}

JobQueue::JobQueue()
    : workers_(std::make_shared<Workers>()) {
    runningJobs_.reserve(8);
}

JobQueue::~JobQueue() {
    workers_->shutDown();
}

size_t JobQueue::threadCount() const {
    return workers_->threadCount();
}

void JobQueue::schedule(const std::shared_ptr<Job>& job) {
    // After the end the job never runs: it is canceled and finished at once.
    const auto refuse = [&job] {
        job->monitor().cancel();
        job->dropAction();
        job->setStatus(Job::Status::finished);
    };
    {
        std::unique_lock lock(updateLock_);
        if (ended_) {
            lock.unlock();
            refuse();
            return;
        }
        runningJobs_.push_back(job);
        if (job->flags().contains(Job::Flags::logged)) {
            jobLog_.append(job);
            jobLogVersion_.fetch_add(1);
        }
    }
    job->setStatus(Job::Status::pending);
    if (workers_->post([queue = shared_from_this(), job] { queue->run(job); })) {
        NotificationCenter::defaultCenter().post(jobScheduledNotification(), this);
        return;
    }
    // The queue ended meanwhile.
    {
        std::lock_guard lock(updateLock_);
        const auto found = std::find(runningJobs_.begin(), runningJobs_.end(), job);
        if (found != runningJobs_.end())
            runningJobs_.erase(found);
        jobLogVersion_.fetch_add(1);
    }
    refuse();
}

void JobQueue::end() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(updateLock_);
        if (ended_)
            return;
        ended_ = true;
        jobs = runningJobs_;
    }
    workers_->shutDown();
    // Outside the queue's lock: a cancel action may ask the queue about its jobs.
    for (const std::shared_ptr<Job>& job : jobs)
        job->monitor().cancel();
}

bool JobQueue::ended() const {
    std::lock_guard lock(updateLock_);
    return ended_;
}

bool JobQueue::waitForThreads(std::chrono::steady_clock::time_point deadline) {
    return workers_->waitForThreads(deadline);
}

void JobQueue::run(const std::shared_ptr<Job>& job) {
    bool starts = false;
    {
        // Checked and marked together with end, which cancels every job it finds running.
        std::lock_guard lock(updateLock_);
        starts = !ended_;
        if (starts)
            job->setStatus(Job::Status::running);
    }
    if (starts)
        job->runAction();
    else
        job->dropAction();
    if (job->monitor().state() == JobMonitorState::canceled)
        TARN_LOG_INFO("Job '{}' canceled", job->name());
    bool idle = false;
    {
        std::lock_guard lock(updateLock_);
        const auto found = std::find(runningJobs_.begin(), runningJobs_.end(), job);
        if (found != runningJobs_.end())
            runningJobs_.erase(found);
        idle = runningJobs_.empty();
        jobLogVersion_.fetch_add(1);
    }
    // What the jobs allocated on their threads and the pool's (a history's walk, the status of many files,
    // a commit's changes) is freed by now: the allocator's heaps give it back once the queue has nothing
    // left to run.
    if (idle)
        releaseFreeMemory();
    job->setStatus(Job::Status::finished);
}

std::shared_ptr<Job> JobQueue::runningJob(const QString& name) const {
    std::lock_guard lock(updateLock_);
    for (const auto& job : runningJobs_) {
        if (job->name() == name)
            return job;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Job>> JobQueue::runningJobs() const {
    std::lock_guard lock(updateLock_);
    return runningJobs_;
}

bool JobQueue::hasRunningJobs() const {
    std::lock_guard lock(updateLock_);
    return !runningJobs_.empty();
}

std::vector<std::shared_ptr<Job>>
JobQueue::loggedJobs(const std::function<bool(const Job&)>& predicate) const {
    std::lock_guard lock(updateLock_);
    std::vector<std::shared_ptr<Job>> result;
    for (size_t index = jobLog_.count(); index-- > 0;) {
        const std::shared_ptr<Job>& job = jobLog_[index];
        if (predicate(*job))
            result.push_back(job);
    }
    return result;
}

std::shared_ptr<Job> JobQueue::activeJob() const {
    return activeJob(std::chrono::system_clock::now());
}

std::shared_ptr<Job> JobQueue::activeJob(Job::Time now) const {
    std::lock_guard lock(updateLock_);
    for (size_t index = jobLog_.count(); index-- > 0;) {
        const std::shared_ptr<Job>& job = jobLog_[index];
        const Job::Flags flags = job->flags();
        if (!flags.contains(Job::Flags::showInStatus))
            continue;
        Job::Status status = job->status();
        if (status == Job::Status::running) {
            if (flags.contains(Job::Flags::prominent))
                return job;
            const std::optional<Job::Time> start = job->startTime();
            // Half a millisecond, not half a second: a job is shown almost as soon as it runs.
            const auto elapsed =
                start ? std::chrono::duration_cast<std::chrono::nanoseconds>(now - *start).count() : 0;
            if (start && static_cast<double>(elapsed) / 1'000'000.0 > 0.5)
                return job;
        }
        const std::optional<Job::Time> finish = job->finishTime();
        if (!finish || !job->monitor().progressMessage())
            continue;
        status = job->status();
        if (status != Job::Status::finished)
            continue;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - *finish).count();
        if (seconds < zombieDelaySeconds && flags.contains(Job::Flags::prominent))
            return job;
    }
    return nullptr;
}

// The registry

JobQueue::Registry& JobQueue::Registry::shared() {
    // Never destroyed: a queue made or ended during the static destructors still finds it.
    static Registry* const registry = new Registry();
    return *registry;
}

void JobQueue::Registry::add(const std::shared_ptr<JobQueue>& queue) {
    {
        std::lock_guard lock(lock_);
        if (!ended_) {
            std::erase_if(queues_, [](const std::weak_ptr<JobQueue>& known) { return known.expired(); });
            queues_.push_back(queue);
            return;
        }
    }
    queue->end();
}

bool JobQueue::Registry::endAll(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::vector<std::shared_ptr<JobQueue>> queues;
    {
        std::lock_guard lock(lock_);
        ended_ = true;
        for (const std::weak_ptr<JobQueue>& known : queues_)
            if (std::shared_ptr<JobQueue> queue = known.lock())
                queues.push_back(std::move(queue));
        queues_.clear();
    }
    // Every queue is asked first, so that their jobs cancel side by side.
    for (const std::shared_ptr<JobQueue>& queue : queues)
        queue->end();
    bool allEnded = true;
    for (const std::shared_ptr<JobQueue>& queue : queues)
        allEnded = queue->waitForThreads(deadline) && allEnded;
    if (!allEnded) {
        QStringList names;
        for (const std::shared_ptr<JobQueue>& queue : queues)
            for (const std::shared_ptr<Job>& job : queue->runningJobs())
                names.push_back(job->name());
        TARN_LOG_ERROR("job threads still running after {} ms at the end: {}", bound.count(),
                       names.join(QStringLiteral(", ")));
    }
    return allEnded;
}

bool JobQueue::Registry::ended() const {
    std::lock_guard lock(lock_);
    return ended_;
}
