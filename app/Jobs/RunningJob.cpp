#include "Jobs/RunningJob.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

thread_local JobMonitor* runningMonitor = nullptr;

// The child actions by monitor. Its lock is never held while a monitor's lock is taken: a cancel holds
// its monitor's lock and then takes this one.
std::mutex childActionsLock;
std::map<const JobMonitor*, std::function<void()>>& childActions() {
    static auto* actions = new std::map<const JobMonitor*, std::function<void()>>;
    return *actions;
}

} // namespace

namespace RunningJob {

JobMonitor* monitor() {
    return runningMonitor;
}

Scope::Scope(JobMonitor& monitor)
    : previous_(runningMonitor) {
    runningMonitor = &monitor;
}

Scope::~Scope() {
    runningMonitor = previous_;
}

void setChildAction(const JobMonitor& monitor, std::function<void()> action) {
    std::function<void()> old;
    std::lock_guard lock(childActionsLock);
    auto& actions = childActions();
    if (const auto found = actions.find(&monitor); found != actions.end()) {
        old = std::move(found->second);
        actions.erase(found);
    }
    if (action)
        actions.emplace(&monitor, std::move(action));
}

void cancelChild(const JobMonitor& monitor) {
    std::function<void()> action;
    {
        std::lock_guard lock(childActionsLock);
        const auto found = childActions().find(&monitor);
        if (found != childActions().end())
            action = found->second;
    }
    if (action)
        action();
}

} // namespace RunningJob
