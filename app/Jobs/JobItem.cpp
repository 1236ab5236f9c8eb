/*
 * Turns the current values of a job and its monitor into the texts of a row and notes whether they
 * differ from the last ones. update() compares in steps, first name, progress and finish time,
 * then status together with monitor state, and rebuilds a text only when its inputs changed. Each
 * value is read under a lock of its own, so one refresh can mix values from before and after a
 * change made on a job's thread.
 */
#include "Jobs/JobItem.h"

#include <chrono>
#include <utility>

#include <QDateTime>
#include <QLocale>

namespace {

QDateTime localDateTime(Job::Time time) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

} // namespace

QString shortTimeText(Job::Time time) {
    return QLocale().toString(localDateTime(time).time(), QLocale::ShortFormat);
}

QString shortDateTimeText(Job::Time time) {
    return QLocale().toString(localDateTime(time), QLocale::ShortFormat);
}

JobItem::JobItem(std::shared_ptr<Job> job)
    : job(std::move(job)) {}

void JobItem::update() {
    isDirty = false;
    if (job->name() != name) {
        name = job->name();
        isDirty = true;
    }
    const JobMonitor& monitor = job->monitor();
    const std::optional<double> newProgress = monitor.progress();
    // An unknown progress differs from 0, so the first report of 0 percent also marks the row
    // dirty.
    if (newProgress != progress) {
        progress = newProgress;
        isDirty = true;
    }
    const std::optional<Job::Time> newFinishTime = job->finishTime();
    if (newFinishTime != finishTime) {
        finishTime = newFinishTime;
        finished = finishTime ? shortTimeText(*finishTime) : QString();
        const std::optional<Job::Time> startTime = job->startTime();
        // A job that finished without ever running has no start time and so no duration. A start
        // at 10.0 s and a finish at 12.5 s give "Duration: 2.500s".
        duration = startTime && finishTime
                       ? QString::asprintf("Duration: %.3fs",
                                           std::chrono::duration<double>(*finishTime - *startTime).count())
                       : QString();
        isDirty = true;
    }
    const Job::Status newStatus = job->status();
    const JobMonitorState newState = monitor.state();
    // Returning here keeps a dirty flag set by the steps above. A pending job with an untouched
    // monitor also leaves here, since both values equal the initial ones.
    if (newStatus == status && newState == monitorState)
        return;
    status = newStatus;
    monitorState = newState;
    isRunning = false;
    isFailed = false;
    switch (status) {
    case Job::Status::finished:
        switch (monitorState) {
        case JobMonitorState::succeeded:
            statusString = monitor.progressMessage().value_or(QString());
            break;
        case JobMonitorState::failed:
            // The fallback serves only when no message was ever stored; an empty message stays
            // empty.
            statusString = monitor.progressMessage().value_or(QStringLiteral("failed"));
            isFailed = true;
            break;
        case JobMonitorState::canceled:
            statusString = QStringLiteral("canceled");
            isFailed = true;
            break;
        case JobMonitorState::inProgress:
            statusString.clear();
            break;
        }
        break;
    case Job::Status::running:
        // A cancel changes the monitor at once, but the job's status stays running until its
        // action has returned.
        if (monitorState == JobMonitorState::canceled) {
            statusString = QStringLiteral("canceling...");
        } else {
            statusString = QStringLiteral("running");
            isRunning = true;
        }
        break;
    case Job::Status::pending:
        statusString.clear();
        break;
    }
    isDirty = true;
}
