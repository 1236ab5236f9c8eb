#pragma once

// The channel between a running job and the user interface: progress, a one-line message, the outcome so
// far, the job's output text, and two optional actions (one cancels the work, one is told about progress).
// Every field is guarded by the monitor's lock. Both actions run while that lock is held, so an action
// must never call into the same monitor.
//
// A monitor holds one cancel action, which the work's current step installs and clears. Work that runs on a
// thread beside the job's own gets a monitor of its own, linked to the job's: otherwise the two threads'
// steps would replace and clear each other's action, and a cancel would reach neither for certain.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QString>

enum class JobMonitorState : uint8_t {
    inProgress = 0,
    succeeded = 1,
    failed = 2,
    canceled = 3,
};

class JobMonitor : public std::enable_shared_from_this<JobMonitor> {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<JobMonitor> create() { return std::make_shared<JobMonitor>(); }

    // A monitor for one git run outside any job. Every call gives a new monitor: runs that overlap (the
    // rebase window, the clone sheet, conflict resolution) must not share one cancel action, one cancel
    // state or one growing output. Nothing displays it.
    static std::shared_ptr<JobMonitor> standalone();

    JobMonitor() = default;
    JobMonitor(const JobMonitor&) = delete;
    JobMonitor& operator=(const JobMonitor&) = delete;

    // Percent, normally 0 to 100; none while unknown.
    std::optional<double> progress() const;
    std::optional<QString> progressMessage() const;
    JobMonitorState state() const;
    QString output() const;

    // Stores the state; no action runs.
    void setState(JobMonitorState state);

    // An empty function means no action.
    Action cancelationAction() const;
    void setCancelationAction(Action action);
    Action progressAction() const;
    void setProgressAction(Action action);

    // Appends text with the user-info of URLs masked; callers supply the line breaks.
    void appendOutput(const QString& text);

    // Stores progress, message and state, then runs the progress action, if any, still under the lock.
    void update(double progress, const QString& message, JobMonitorState state);
    // Progress 100, the message and the outcome; no action runs.
    void setFailed(const QString& message);
    void setSucceeded(const QString& message);

    // Unless already canceled: the message "canceled", the state canceled, and the cancel action (which
    // stays stored) runs under the lock; then, after the lock is released, every linked monitor is canceled.
    void cancel();

    // From now on a cancel of this monitor cancels linked too; when this one is canceled already, linked is
    // canceled at once. The link does not keep linked alive: a linked monitor that is gone is passed over. A
    // cancel of linked alone does not reach this monitor.
    void addLinkedMonitor(const std::shared_ptr<JobMonitor>& linked);

private:
    mutable std::mutex updateLock_;
    std::optional<double> progressValue_;
    std::optional<QString> progressMessageValue_;
    JobMonitorState stateValue_ = JobMonitorState::inProgress;
    QString outputValue_;
    Action cancelationActionValue_;
    Action progressActionValue_;
    std::vector<std::weak_ptr<JobMonitor>> linkedMonitors_;
};
