#include "Jobs/JobMonitor.h"

#include "Jobs/RunningJob.h"
#include "Platform/Log.h"

std::shared_ptr<JobMonitor> JobMonitor::standalone() {
    return create();
}

std::optional<double> JobMonitor::progress() const {
    std::lock_guard lock(updateLock_);
    return progressValue_;
}

std::optional<QString> JobMonitor::progressMessage() const {
    std::lock_guard lock(updateLock_);
    return progressMessageValue_;
}

JobMonitorState JobMonitor::state() const {
    std::lock_guard lock(updateLock_);
    return stateValue_;
}

QString JobMonitor::output() const {
    std::lock_guard lock(updateLock_);
    return outputValue_;
}

void JobMonitor::setState(JobMonitorState state) {
    std::lock_guard lock(updateLock_);
    stateValue_ = state;
}

JobMonitor::Action JobMonitor::cancelationAction() const {
    std::lock_guard lock(updateLock_);
    return cancelationActionValue_;
}

void JobMonitor::setCancelationAction(Action action) {
    // The old action is released outside the lock: whatever it captured may take locks of its own.
    Action old;
    std::lock_guard lock(updateLock_);
    old = std::exchange(cancelationActionValue_, std::move(action));
    // A cancel that came before the work installed its action would otherwise be lost, and the work would
    // run to its end: an action set on a canceled monitor runs at once, as cancel() would have run it.
    if (stateValue_ == JobMonitorState::canceled && cancelationActionValue_)
        cancelationActionValue_();
}

JobMonitor::Action JobMonitor::progressAction() const {
    std::lock_guard lock(updateLock_);
    return progressActionValue_;
}

void JobMonitor::setProgressAction(Action action) {
    Action old;
    std::lock_guard lock(updateLock_);
    old = std::exchange(progressActionValue_, std::move(action));
}

void JobMonitor::appendOutput(const QString& text) {
    // Command lines and git's messages can carry URLs with passwords or tokens; the output never shows them.
    const QString shown = Log::redactUrlUserInfo(text);
    std::lock_guard lock(updateLock_);
    outputValue_ += shown;
}

void JobMonitor::update(double progress, const QString& message, JobMonitorState state) {
    std::lock_guard lock(updateLock_);
    progressValue_ = progress;
    progressMessageValue_ = message;
    stateValue_ = state;
    if (progressActionValue_)
        progressActionValue_();
}

void JobMonitor::setFailed(const QString& message) {
    std::lock_guard lock(updateLock_);
    progressValue_ = 100.0;
    progressMessageValue_ = message;
    stateValue_ = JobMonitorState::failed;
}

void JobMonitor::setSucceeded(const QString& message) {
    std::lock_guard lock(updateLock_);
    progressValue_ = 100.0;
    progressMessageValue_ = message;
    stateValue_ = JobMonitorState::succeeded;
}

void JobMonitor::cancel() {
    std::vector<std::weak_ptr<JobMonitor>> linked;
    {
        std::lock_guard lock(updateLock_);
        if (stateValue_ == JobMonitorState::canceled)
            return;
        progressMessageValue_ = QStringLiteral("canceled");
        stateValue_ = JobMonitorState::canceled;
        if (cancelationActionValue_)
            cancelationActionValue_();
        RunningJob::cancelChild(*this);
        // Kept: a monitor set going again (its state set back) still cancels them with its next cancel.
        linked = linkedMonitors_;
    }
    // Outside the lock, so that no two monitors' locks are ever held together. A link made meanwhile saw
    // the canceled state and canceled its monitor itself.
    for (const std::weak_ptr<JobMonitor>& weak : linked) {
        if (const std::shared_ptr<JobMonitor> monitor = weak.lock())
            monitor->cancel();
    }
}

void JobMonitor::addLinkedMonitor(const std::shared_ptr<JobMonitor>& linked) {
    if (!linked || linked.get() == this)
        return;
    bool canceledAlready = false;
    {
        std::lock_guard lock(updateLock_);
        canceledAlready = stateValue_ == JobMonitorState::canceled;
        std::erase_if(linkedMonitors_, [](const std::weak_ptr<JobMonitor>& weak) { return weak.expired(); });
        linkedMonitors_.push_back(linked);
    }
    if (canceledAlready)
        linked->cancel();
}
