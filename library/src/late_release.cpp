#include "late_release.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace late_release {

namespace {

class ReleaseThread {
public:
    ReleaseThread()
        : thread_([this] { run(); }) {}
    // Joined when the process ends: what is still queued is destroyed first.
    ~ReleaseThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_one();
        thread_.join();
    }
    ReleaseThread(const ReleaseThread&) = delete;
    ReleaseThread& operator=(const ReleaseThread&) = delete;

    void hand_on(std::unique_ptr<Releasable> value) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(value));
        }
        queued_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            std::vector<std::unique_ptr<Releasable>> taken;
            taken.swap(queue_);
            lock.unlock();
            taken.clear();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::vector<std::unique_ptr<Releasable>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace

void hand_on(std::unique_ptr<Releasable> value) {
    static ReleaseThread thread;
    thread.hand_on(std::move(value));
}

} // namespace late_release
