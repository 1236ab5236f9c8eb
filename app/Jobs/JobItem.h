#pragma once

// One row of the activity window: a job and the values last shown for it, so that a refresh redraws only
// the rows whose job changed.

#include <memory>
#include <optional>

#include <QString>

#include "Jobs/Job.h"

class JobItem {
public:
    // Starts dirty with empty texts; the first update() fills them.
    explicit JobItem(std::shared_ptr<Job> job);

    // Reads the job and its monitor again; isDirty tells whether anything shown changed.
    void update();

    const std::shared_ptr<Job> job;
    bool isDirty = true;
    QString name;
    // Finish time of day, or empty.
    QString finished;
    // "Duration: 1.234s", or empty.
    QString duration;
    // Shown under the name.
    QString statusString;
    std::optional<double> progress;
    bool isRunning = false;
    bool isFailed = false;
    std::optional<Job::Time> finishTime;
    Job::Status status = Job::Status::pending;
    JobMonitorState monitorState = JobMonitorState::inProgress;
};

// The short time of day of a job time, in the user's locale.
QString shortTimeText(Job::Time time);
// The short date and time of a job time, in the user's locale.
QString shortDateTimeText(Job::Time time);
