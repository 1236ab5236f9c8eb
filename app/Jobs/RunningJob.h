#pragma once

// The job whose action runs on the calling thread now (Job::runAction sets it while the action runs), and
// the cancel action of the child process that the action started without a cancel action of its own: a
// cancel of the job's monitor runs it after the monitor's own cancel action, so that the activity window's
// cancel reaches every child of the job, also one that no monitor was handed to.

#include <functional>

class JobMonitor;

namespace RunningJob {

// The monitor of the job that runs on this thread, if any.
JobMonitor* monitor();

// Makes monitor the running one of this thread while it lives.
class Scope {
public:
    explicit Scope(JobMonitor& monitor);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    JobMonitor* previous_;
};

// Sets the action that ends monitor's running child (an empty one takes it off); the monitor's own cancel
// action is left as it is. It runs only with a cancel that comes later.
void setChildAction(const JobMonitor& monitor, std::function<void()> action);

// Runs monitor's child action, if any: what JobMonitor::cancel does after its own action.
void cancelChild(const JobMonitor& monitor);

} // namespace RunningJob
