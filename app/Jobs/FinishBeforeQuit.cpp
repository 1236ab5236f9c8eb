/*
 * Keeps a process-wide list of weak job references behind one mutex. Marking first prunes that
 * list and then appends, while asking walks it and returns owning pointers.
 */
#include "Jobs/FinishBeforeQuit.h"

#include <algorithm>
#include <mutex>

#include "Jobs/Job.h"

namespace FinishBeforeQuit {

namespace {

std::mutex& lock() {
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}

// Never destroyed: a job may finish during the static destructors.
std::vector<std::weak_ptr<Job>>& marked() {
    static auto* const jobs = new std::vector<std::weak_ptr<Job>>();
    return *jobs;
}

} // namespace

void mark(const std::shared_ptr<Job>& job) {
    if (!job)
        return;
    std::lock_guard guard(lock());
    // Entries of finished or released jobs leave the list only here, so between two marks it may
    // still hold some, and unfinished() has to test each one again.
    std::erase_if(marked(), [](const std::weak_ptr<Job>& known) {
        const std::shared_ptr<Job> held = known.lock();
        return !held || held->status() == Job::Status::finished;
    });
    marked().push_back(job);
}

std::vector<std::shared_ptr<Job>> unfinished() {
    std::lock_guard guard(lock());
    std::vector<std::shared_ptr<Job>> jobs;
    for (const std::weak_ptr<Job>& known : marked())
        if (std::shared_ptr<Job> job = known.lock(); job && job->status() != Job::Status::finished)
            jobs.push_back(std::move(job));
    return jobs;
}

} // namespace FinishBeforeQuit
