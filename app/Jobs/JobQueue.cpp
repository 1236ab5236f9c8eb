#include "Jobs/JobQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

#include "Jobs/JobNotifications.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"

// The queue's threads. Each thread shares ownership of this object and none is ever joined, so the queue
// may be released on one of its own threads (by the last job that held it) without waiting for itself.
// New threads are started by a starter thread of the queue's own, not by the caller: starting a thread
// maps its stack, which can wait for milliseconds while other threads read mapped files, and the caller is
// usually the main thread, in the middle of painting.
class JobQueue::Workers : public std::enable_shared_from_this<JobQueue::Workers> {
public:
    static constexpr std::chrono::seconds idleTimeout{10};

    void post(std::function<void()> task) {
        std::unique_lock lock(mutex_);
        tasks_.push_back(std::move(task));
        // Every pending task needs a thread of its own: wake an idle one, or have one started.
        if (waiting_ >= tasks_.size()) {
            lock.unlock();
            wake_.notify_one();
            return;
        }
        ++threads_;
        ++threadsToStart_;
        if (starterRunning_) {
            lock.unlock();
            startWake_.notify_one();
            return;
        }
        starterRunning_ = true;
        lock.unlock();
        if (!startThread([self = shared_from_this()] { self->startThreads(); })) {
            lock.lock();
            starterRunning_ = false;
            lock.unlock();
            // Without a starter the caller starts the thread itself.
            startWorkers();
        }
    }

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

private:
    // Starts a detached thread running body; false when the system refuses one.
    bool startThread(std::function<void()> body) {
        try {
            std::thread(std::move(body)).detach();
            return true;
        } catch (const std::system_error& error) {
            TARN_LOG_ERROR("cannot start a job thread ({} running): {}", threadCount(), error.what());
            return false;
        }
    }

    // Starts the threads that post asked for; a thread that cannot be started leaves its task queued for
    // the next thread that becomes free.
    void startWorkers() {
        std::unique_lock lock(mutex_);
        while (threadsToStart_ > 0) {
            --threadsToStart_;
            lock.unlock();
            const bool started = startThread([self = shared_from_this()] { self->work(); });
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
};

std::shared_ptr<JobQueue> JobQueue::create() {
    return std::shared_ptr<JobQueue>(new JobQueue());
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
    {
        std::lock_guard lock(updateLock_);
        runningJobs_.push_back(job);
        if (job->flags().contains(Job::Flags::logged)) {
            jobLog_.append(job);
            jobLogVersion_.fetch_add(1);
        }
    }
    job->setStatus(Job::Status::pending);
    workers_->post([queue = shared_from_this(), job] { queue->run(job); });
    NotificationCenter::defaultCenter().post(jobScheduledNotification(), this);
}

void JobQueue::run(const std::shared_ptr<Job>& job) {
    job->setStatus(Job::Status::running);
    job->runAction();
    if (job->monitor().state() == JobMonitorState::canceled)
        TARN_LOG_INFO("Job '{}' canceled", job->name());
    {
        std::lock_guard lock(updateLock_);
        const auto found = std::find(runningJobs_.begin(), runningJobs_.end(), job);
        if (found != runningJobs_.end())
            runningJobs_.erase(found);
        jobLogVersion_.fetch_add(1);
    }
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
